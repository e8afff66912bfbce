// Which files the file commands may touch: the files that a file dialog of this run
// answered, and what lies inside the program's own folders. A page that went wrong
// can then neither read nor write anywhere else the user could.
#pragma once

#include "commands/dispatcher.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The paths the open and save dialogs of this run answered, and the folders its folder
// dialogs answered. Shared by the dialog commands, which add to it, and the file and
// folder commands, which consult it.
class ChosenFiles {
 public:
  // `saved`: a save dialog answered it, so it may be written too.
  void add(const std::string& path, bool saved);
  bool contains(const std::filesystem::path& path) const;
  bool saved(const std::filesystem::path& path) const;
  // A folder dialog's answer: a folder the owner picked, never a file to read.
  void add_folder(const std::string& path);
  bool folder_chosen(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;  // absolute, lexically normal
  std::set<std::filesystem::path> saved_;
  std::set<std::filesystem::path> folders_;  // absolute, lexically normal, no trailing separator
};

// The refusal of a file of the program's own (its data folder, its settings, its help) as a
// place to save: kOwnFilesRefusal, the path, kOwnFilesAdvice.
inline constexpr const char* kOwnFilesRefusal = "لا يمكن الحفظ في ";
inline constexpr const char* kOwnFilesAdvice =
    ": هذا من ملفات البرنامج نفسه ومجلد بياناته، والحفظ فوقها يُتلف البرنامج. اختاري مكاناً آخر للحفظ، مثل مجلد "
    "«المستندات» أو ذاكرة USB، أو مجلد النسخ الاحتياطية.";

// The program's own folders: the data folder, the application-data folder, the
// automatic backup folder and the folders searched for help documents.
std::vector<std::filesystem::path> program_folders(CommandContext& ctx);

// Ok when a file command may read `path`: absolute, and chosen in a dialog of this run,
// inside the data folder, the application-data folder or a help folder, or one of the
// program's own backup files (links resolved) lying in the automatic backup folder, which
// may be any folder of the owner's, so that nothing else in it is opened; else the
// refusal naming the path.
Status check_file_path(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx);

// Ok when `setting` (the text of the backup_dir setting to be stored) gives a backup
// folder that a folder dialog of this run answered, or the default folder (which an empty
// or unusable setting gives); else the Arabic refusal. Every way of setting the folder
// goes by it, since the folder's backups become readable without a dialog.
Status check_backup_folder_choice(std::string_view setting, const ChosenFiles& chosen, CommandContext& ctx);

// Ok unless `path` names the open database or one of its companion files (-wal, -shm,
// -journal), links resolved: a text written over them would ruin the salon's data.
Status check_not_database_file(std::string_view path, CommandContext& ctx);

// Ok when a file command may write `path`: absolute, answered by a dialog of this run,
// and none of the program's own files: not the database's (check_not_database_file),
// nothing in the application-data folder or the help folders but in the automatic
// backup folder.
Status check_file_to_write(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx);

// A body of a file command, handed the files the dialogs answered when it is registered.
using ChosenFileBody = CommandResult (*)(const ChosenFiles&, const CallArgs&, CommandContext&);
SyncBody with_chosen(std::shared_ptr<const ChosenFiles> chosen, ChosenFileBody body);

}  // namespace sorvane
