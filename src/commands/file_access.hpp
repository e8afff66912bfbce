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

// The paths the open and save dialogs of this run answered. Shared by the dialog
// commands, which add to it, and the file commands, which consult it.
class ChosenFiles {
 public:
  // `saved`: a save dialog answered it, so it may be written too.
  void add(const std::string& path, bool saved);
  bool contains(const std::filesystem::path& path) const;
  bool saved(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;  // absolute, lexically normal
  std::set<std::filesystem::path> saved_;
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

// Ok when a file command may use `path`: absolute, and chosen in a dialog of this run
// or inside one of the program's folders; else the refusal naming the path.
Status check_file_path(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx);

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
