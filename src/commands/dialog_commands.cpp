// The six file dialogs: each shows the desktop's own dialog without blocking and
// answers the chosen path, or null when the user cancels.
#include "commands/file_access.hpp"
#include "commands/registry.hpp"

namespace sorvane {
namespace {

const FileFilter kContactsVcard{"ملف جهات اتصال (vCard)", {"vcf", "vcard"}};
const FileFilter kContactsCsv{"جدول CSV", {"csv"}};
const FileFilter kContactsText{"ملف نصي", {"txt"}};
const FileFilter kCustomersJson{"ملف زبونات سورفان (JSON)", {"json"}};
const FileFilter kBackupJson{"نسخة احتياطية (JSON)", {"json"}};

// Shows the dialog; a file it answers may then be read by the file commands, and written
// when a save dialog answered it; a folder it answers may become the backup folder.
void show(CommandContext& ctx, DialogRequest request, Reply reply, std::shared_ptr<ChosenFiles> chosen) {
  const DialogKind kind = request.kind;
  ctx.platform->show_dialog(request, [reply = std::move(reply), chosen, kind](std::optional<std::string> path) {
    if (path && chosen) {
      if (kind == DialogKind::PickFolder) chosen->add_folder(*path);
      else chosen->add(*path, kind == DialogKind::SaveFile);
    }
    reply(CommandResult::text_or_null(std::move(path)));
  });
}

DialogRequest request(DialogKind kind, std::string title, std::vector<FileFilter> filters,
                      std::string default_name = "") {
  DialogRequest r;
  r.kind = kind;
  r.title = std::move(title);
  r.filters = std::move(filters);
  r.default_name = std::move(default_name);
  return r;
}

}  // namespace

void register_dialog_commands(Dispatcher& d, std::shared_ptr<ChosenFiles> chosen) {
  d.register_async("choose_folder", [chosen](const CallArgs& args, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::PickFolder, args.text("title"), {}), std::move(reply), chosen);
  });
  d.register_async("open_import_dialog", [chosen](const CallArgs&, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::OpenFile, "اختيار ملف جهات اتصال الزبائن", {kContactsVcard, kContactsCsv, kContactsText}),
         std::move(reply), chosen);
  });
  d.register_async("open_customers_dialog", [chosen](const CallArgs&, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::OpenFile, "اختيار ملف زبونات سورفان", {kCustomersJson}), std::move(reply), chosen);
  });
  d.register_async("save_customers_dialog", [chosen](const CallArgs& args, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::SaveFile, "تصدير قائمة الزبونات", {kCustomersJson}, args.text("defaultName")),
         std::move(reply), chosen);
  });
  d.register_async("open_backup_dialog", [chosen](const CallArgs&, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::OpenFile, "اختيار ملف نسخة احتياطية", {kBackupJson}), std::move(reply), chosen);
  });
  d.register_async("save_backup_dialog", [chosen](const CallArgs& args, CommandContext& ctx, Reply reply) {
    show(ctx, request(DialogKind::SaveFile, "حفظ نسخة احتياطية", {kBackupJson}, args.text("defaultName")),
         std::move(reply), chosen);
  });
}

}  // namespace sorvane
