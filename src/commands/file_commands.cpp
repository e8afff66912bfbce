// read_text_file, write_text_file, read_import_file and the products cache: whole
// text files for the screens that export, import and cache. No database, no lock.
#include "commands/file_access.hpp"
#include "commands/file_io.hpp"
#include "commands/import_decoding.hpp"
#include "commands/registry.hpp"

#include <cerrno>

namespace sorvane {
namespace {

// Carries whole text files between the page and the disk. The three commands that take a path from
// the page first pass it through the rules of file_access, and touch the file only if those allow
// it. The two cache commands take no path: they use this fixed name under the data folder, so they
// need no dialog answers. Failures from any step come back as the command's message.
inline constexpr const char* kProductsCacheFile = "products-cache.json";

CommandResult read_text_file(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  const std::string& path = args.text("filePath");
  if (Status allowed = check_file_path(path, chosen, ctx); !allowed.ok()) return CommandResult::failure(allowed.message());
  Result<std::string> bytes = read_file_bytes(path);
  if (!bytes.ok()) return CommandResult::failure(bytes.message());
  // A leading byte-order mark stays: only read_import_file interprets marks.
  if (!is_well_formed_utf8(bytes.value())) return CommandResult::failure(kNotUtf8Error);
  return CommandResult::text(std::move(bytes).value());
}

CommandResult write_text_file(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  const std::string& path = args.text("filePath");
  // Writing has its own, stricter rule: a path that read_text_file accepts may still be refused
  // here.
  if (Status allowed = check_file_to_write(path, chosen, ctx); !allowed.ok()) return CommandResult::failure(allowed.message());
  return CommandResult::from_status(write_file_atomically(path, args.text("content")));
}

CommandResult read_import_file(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  const std::string& path = args.text("filePath");
  if (Status allowed = check_file_path(path, chosen, ctx); !allowed.ok()) return CommandResult::failure(allowed.message());
  Result<std::string> bytes = read_file_bytes(path);
  if (!bytes.ok()) return CommandResult::failure(bytes.message());
  // No UTF-8 check comes before this, unlike in read_text_file: the raw bytes go to the decoder,
  // whose failure becomes the answer.
  Result<std::string> decoded = decode_import_bytes(bytes.value());
  if (!decoded.ok()) return CommandResult::failure(decoded.message());
  return CommandResult::text(std::move(decoded).value());
}

CommandResult save_products_cache(const CallArgs& args, CommandContext& ctx) {
  // The body dereferences ctx.paths without testing it, so the data paths must be set before it
  // runs.
  Status written = write_file_atomically(ctx.paths->data_root / kProductsCacheFile, args.text("json"));
  if (!written.ok()) return CommandResult::failure("تعذر حفظ كاش المنتجات: " + written.message());
  return CommandResult::null();
}

CommandResult load_products_cache(const CallArgs&, CommandContext& ctx) {
  Result<std::string> bytes = read_file_bytes(ctx.paths->data_root / kProductsCacheFile);
  // No file, or no folder for it: nothing has been cached yet.
  int error_number = bytes.status().error_number();
  // This must come before the ok() test, since a missing file is a failed read too. The page gets
  // null for "no cache yet" and a message for other errors, such as a denied permission.
  if (error_number == ENOENT || error_number == ENOTDIR) return CommandResult::text_or_null(std::nullopt);
  if (!bytes.ok()) return CommandResult::failure("تعذر قراءة كاش المنتجات: " + bytes.message());
  if (!is_well_formed_utf8(bytes.value()))
    return CommandResult::failure(std::string("تعذر قراءة كاش المنتجات: ") + kNotUtf8Error);
  return CommandResult::text(std::move(bytes).value());
}

}  // namespace

// The path commands share one ChosenFiles, which must be the object the dialog commands add to, or
// no choice would be recognized. The names must be in the command table, since registering an
// unknown one aborts.
void register_file_commands(Dispatcher& d, std::shared_ptr<const ChosenFiles> chosen) {
  d.register_sync("read_text_file", with_chosen(chosen, read_text_file));
  d.register_sync("write_text_file", with_chosen(chosen, write_text_file));
  d.register_sync("read_import_file", with_chosen(chosen, read_import_file));
  d.register_sync("save_products_cache", save_products_cache);
  d.register_sync("load_products_cache", load_products_cache);
}

}  // namespace sorvane
