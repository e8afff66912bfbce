// open_help, open_external, is_protocol_registered and restart_app: the services that
// reach outside the program through the desktop's default handler.
#include "commands/external_targets.hpp"
#include "commands/file_access.hpp"
#include "commands/file_io.hpp"
#include "commands/registry.hpp"
#include "paths/backup_folder.hpp"

#include <stdexcept>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

CommandResult open_help(const CallArgs& args, CommandContext& ctx) {
  const std::string& page = args.text("page");
  if (!is_help_page_name(page)) return CommandResult::failure("اسم صفحة المساعدة غير صالح: " + echoed(page));
  std::vector<fs::path> candidates;
  for (const fs::path& folder : help_folders(ctx.platform->resource_dir(), ctx.paths->exe_dir))
    candidates.push_back(folder / page);
  for (const fs::path& candidate : candidates) {
    if (!entry_exists(candidate)) continue;
    std::string error = ctx.platform->open_with_default_handler(candidate.string());
    if (!error.empty()) return CommandResult::failure("فشل فتح المساعدة: " + error);
    return CommandResult::null();
  }
  std::string message = "ملف المساعدة غير موجود. تم البحث في: ";
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (i) message += " | ";
    message += candidates[i].string();
  }
  return CommandResult::failure(message);
}

// Only addresses the interface has reason to open, and the program's own folders:
// anything else could start an arbitrary program through its file association.
CommandResult open_external(const CallArgs& args, CommandContext& ctx) {
  const std::string& url = args.text("url");
  std::string refusal;
  if (!is_allowed_address(url)) refusal = check_external_target(url, program_folders(ctx));
  if (!refusal.empty()) return CommandResult::failure(refusal);
  return CommandResult::from_error(ctx.platform->open_with_default_handler(url));
}

CommandResult is_protocol_registered(const CallArgs& args, CommandContext& ctx) {
  std::optional<std::string> scheme = normalize_scheme_name(args.text("scheme"));
  if (!scheme) return CommandResult::boolean(false);
  try {
    return CommandResult::boolean(ctx.platform->has_scheme_handler(*scheme));
  } catch (const std::exception&) {
    return CommandResult::boolean(false);
  }
}

// Never answered when it works: the page goes away with this process.
CommandResult restart_app(const CallArgs&, CommandContext& ctx) {
  try {
    ctx.platform->restart();
  } catch (const std::exception& e) {
    return CommandResult::failure(std::string("تعذرت إعادة تشغيل البرنامج: ") + e.what());
  }
  return CommandResult::no_answer();
}

}  // namespace

void register_help_commands(Dispatcher& d) {
  d.register_sync("open_help", open_help);
  d.register_sync("open_external", open_external);
  d.register_sync("is_protocol_registered", is_protocol_registered);
  d.register_sync("restart_app", restart_app);
}

}  // namespace sorvane
