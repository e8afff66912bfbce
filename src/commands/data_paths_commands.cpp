// get_data_paths (where the data lives), set_backup_dir (the automatic backup folder)
// and move_database (a checked copy of the database in another folder, used from the
// next start on).
#include "commands/file_access.hpp"
#include "commands/registry.hpp"
#include "db/binding.hpp"
#include "db/copy.hpp"
#include "paths/backup_folder.hpp"
#include "util/atomic_file.hpp"
#include "util/text.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

constexpr const char* kWriteTestFile = ".sorvane_write_test";

// Shown for every write after a move, until the program restarts on the new file.
constexpr const char* kRestartAfterMove =
    "نُقلت قاعدة البيانات إلى المجلد الجديد. أعيدي تشغيل البرنامج الآن لمتابعة العمل؛ "
    "لن يُحفظ أي تعديل قبل إعادة التشغيل.";

CommandResult get_data_paths(const CallArgs&, CommandContext& ctx) {
  std::optional<std::string> setting;
  {
    auto guard = ctx.db->lock();
    setting = read_backup_dir_setting(guard.connection());
  }
  const DataPaths& paths = *ctx.paths;
  Json report = {
      {"backup_dir", effective_backup_dir(setting, paths.data_root).string()},
      {"data_root", paths.data_root.string()},
      {"db_path", paths.db_path.string()},
      {"is_portable", paths.is_portable},
      {"pointer_broken", paths.pointer_broken},
  };
  return CommandResult::text(to_json_text(report));
}

CommandResult set_backup_dir(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  std::string dir = trim_unicode_space(args.text("dir"));
  if (dir.empty()) return CommandResult::failure("المجلد فارغ");
  // The system would take the name only up to the NUL: another folder than the one named.
  if (dir.find('\0') != std::string::npos) return CommandResult::failure("اسم المجلد يحوي محرفاً غير مقبول (NUL)");
  // A relative folder would depend on where the program happens to be started, and a
  // stored one counts as unset.
  if (!fs::path(dir).is_absolute()) return CommandResult::failure("المجلد ليس مساراً كاملاً: " + dir);
  if (Status picked = check_backup_folder_choice(dir, chosen, ctx); !picked.ok())
    return CommandResult::failure(picked.message());
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return CommandResult::failure("تعذر إنشاء/فتح المجلد: " + ec.message());
  fs::path probe = fs::path(dir) / kWriteTestFile;
  Status written = write_file_atomically(probe, "ok", 0600);
  if (!written.ok()) return CommandResult::failure("المجلد غير قابل للكتابة: " + written.message());
  ::unlink(probe.c_str());

  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<Statement> prepared = db.prepare(
      "INSERT INTO application_settings (key, value) VALUES (?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, kBackupDirSetting); !bound.ok()) return CommandResult::failure(bound.message());
  if (Status bound = bind_text(stmt.get(), 2, dir); !bound.ok()) return CommandResult::failure(bound.message());
  return CommandResult::from_status(execute(db, stmt.get()));
}

// Equal as paths, element by element, without asking the disk: a trailing separator,
// a doubled one or a "." element makes no difference.
bool same_folder(const fs::path& a, const fs::path& b) {
  auto elements = [](const fs::path& p) {
    std::vector<std::string> out;
    for (const auto& e : p)
      if (!e.empty() && e != ".") out.push_back(e.string());
    return out;
  };
  return elements(a) == elements(b);
}

// "" or the message of the failed check: the copy on disk must read back as a sound
// database before anything refers to it.
std::string check_copy(const fs::path& copy) {
  Result<Connection> opened = open_plain(copy);
  if (!opened.ok()) return "تعذر فتح النسخة الجديدة للفحص: " + opened.message();
  Result<Statement> prepared = opened->prepare("PRAGMA integrity_check");
  if (!prepared.ok()) return "فشل فحص السلامة: " + prepared.message();
  const Statement& stmt = prepared.value();
  int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return "فشل فحص السلامة: " + opened->error();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  std::string result = text ? text : "";
  if (result != "ok") return "فحص السلامة رفض النسخة الجديدة: " + result + " — لم يتم النقل.";
  return "";
}

void remove_database_files(const fs::path& db) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((db.string() + suffix).c_str());
}

CommandResult move_database(const CallArgs& args, CommandContext& ctx) {
  const DataPaths& paths = *ctx.paths;
  if (paths.is_portable)
    return CommandResult::failure(
        "في الوضع المحمول تُحفظ البيانات بجانب ملف البرنامج. انقل مجلد البرنامج كاملاً بدلاً من ذلك.");
  std::string target_text = trim_unicode_space(args.text("newDir"));
  if (target_text.empty()) return CommandResult::failure("لم يتم اختيار مجلد");
  fs::path target(target_text);
  // The next start ignores a location file that does not hold an absolute path.
  if (!target.is_absolute()) return CommandResult::failure("المجلد الجديد ليس مساراً كاملاً: " + target_text);
  // The system reads a name up to its first NUL: the folder made would be another one.
  if (target_text.find('\0') != std::string::npos)
    return CommandResult::failure("اسم المجلد الجديد يحوي محرفاً غير صالح");
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return CommandResult::failure("تعذر إنشاء المجلد الجديد: " + ec.message());
  if (same_folder(target, paths.data_root))
    return CommandResult::failure("المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر.");
  fs::path new_db = target / kDatabaseFileName;
  // A log or journal left beside a database file would be replayed into the copy.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    if (entry_exists(new_db.string() + suffix))
      return CommandResult::failure(
          "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات.");
  }

  fs::path copy = target / (std::string(kDatabaseFileName) + ".moving");
  // The new data folder is as private as the old one: nobody else may even list it.
  make_folder_private(target);
  {
    // Under the lock nothing writes while the pages are copied from the live
    // connection, log included; the copy gets its real name only once checked.
    auto guard = ctx.db->lock();
    remove_database_files(copy);
    std::string error = online_copy(guard.db(), copy).message();
    if (!error.empty()) {
      remove_database_files(copy);
      return CommandResult::failure("فشل نسخ قاعدة البيانات: " + error);
    }
    error = check_copy(copy);
    if (!error.empty()) {
      remove_database_files(copy);
      return CommandResult::failure(error);
    }
    // The copy holds the users' PIN digests, as the file it copies does.
    make_database_private(copy);
    if (::rename(copy.c_str(), new_db.c_str()) != 0) {
      error = Status::system_failure(errno).message();
      remove_database_files(copy);
      return CommandResult::failure("فشل نسخ قاعدة البيانات: " + error);
    }
    sync_folder(target);
    error = write_file_atomically(paths.app_data_dir / kLocationFileName, target_text, kLocationFileMode).message();
    if (!error.empty()) {
      // Nothing points at the copy: take it away, so that a second attempt can succeed.
      remove_database_files(new_db);
      return CommandResult::failure("تعذر حفظ المسار الجديد: " + error);
    }
  }
  // From here on the next start opens the copy: a write to the old file would be lost.
  ctx.db->set_write_refusal(kRestartAfterMove);
  return CommandResult::text(new_db.string());
}

}  // namespace

void register_data_paths_commands(Dispatcher& d, std::shared_ptr<const ChosenFiles> chosen) {
  d.register_sync("get_data_paths", get_data_paths);
  d.register_sync("set_backup_dir", with_chosen(std::move(chosen), set_backup_dir));
  d.register_sync("move_database", move_database);
}

}  // namespace sorvane
