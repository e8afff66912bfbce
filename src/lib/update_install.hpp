// The user install that updates itself, and installing a verified package into it.
//
// A user install is a folder the user owns (by default ~/.local/opt/sorvane-pro) with one
// folder per version under versions/ and a link `current` to the one that runs:
//   versions/<v>/bin/sorvane-pro, versions/<v>/share/..., versions/<v>/VERSION
// A package is a .tar.gz of one such version folder (with install.sh), under one top folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class InstallKind { User, Portable, Other };

const char* install_kind_name(InstallKind kind);  // "user", "portable", "other"

struct InstallLayout {
  InstallKind kind = InstallKind::Other;
  std::filesystem::path root;  // a user install's folder
};

// What kind of install the program file `exe` belongs to. `portable` is the portable flag
// beside it; a user install's program runs from root/versions/<v>/bin with root/current a
// link into root/versions, and root is a folder that this user owns and may write.
InstallLayout detect_install(const std::filesystem::path& exe, bool portable);

// The program a restart starts: the user install's current version.
std::filesystem::path current_program(const std::filesystem::path& root);

// The largest package unpacked: its members together, and their number.
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;
inline constexpr std::uint64_t kMaxPackageMembers = 100000;

// The kind an install's failure begins with: the package's own fault (damaged, unsafe, not the
// version offered), or this computer's (a file, folder or link that could not be made, written or
// moved: a full or read-only disk). The page tells the two apart by this name alone.
inline constexpr std::string_view kInstallFailed = "install failed: ";
inline constexpr std::string_view kDiskFailed = "disk error: ";

// Why an install stopped, and whether it was the disk's doing; no reason is no failure.
struct InstallFailure {
  std::string reason;
  bool disk = false;
  explicit operator bool() const { return !reason.empty(); }
  // The reason after its kind.
  std::string message() const;
};

// Unpacks the .tar.gz `archive` into the new folder `dest`. Refuses absolute names, "..",
// links that leave the folder, hard links and anything but files, folders and links.
InstallFailure unpack_package(const std::filesystem::path& archive, const std::filesystem::path& dest);

// Unpacks the verified `package` into root/versions/<version>.tmp, checks that its VERSION
// is `version` and newer than `running`, moves it to root/versions/<version> and makes it
// the trial (stage_trial). `current` stays on the running version until the new one has
// started and reached its login screen (confirm_trial); the previous version stays.
// "" or the reason after its kind (kInstallFailed or kDiskFailed).
std::string install_package(const std::filesystem::path& root, const std::filesystem::path& package,
                            const std::string& version, const std::string& running);

// Points root/current at versions/<version> by renaming a new link over it.
std::string switch_current(const std::filesystem::path& root, const std::string& version);

// An installed version's first start is a trial: root/trial links to its folder until it
// has reached its login screen (confirm_trial: `current` switches to it, the link goes) or
// has ended before that (set_aside_trial). "" or the reason.
std::string stage_trial(const std::filesystem::path& root, const std::string& version);
// The version root/trial links to, if any.
std::optional<std::string> trial_version(const std::filesystem::path& root);
std::string confirm_trial(const std::filesystem::path& root, const std::string& version);
// Removes the trial link, moves versions/<version> to versions/<version>.failed and leaves
// a mark that take_failed_update reads at the previous version's next start, saying too
// whether the database was put back as it was before the update.
std::string set_aside_trial(const std::filesystem::path& root, const std::string& version, bool data_put_back = false);
// A trial that was never started (the database could not be copied first): the trial link
// goes, the version stays installed (it is offered again), and the same mark is left.
std::string withdraw_trial(const std::filesystem::path& root, const std::string& version);
// The version whose trial failed, once: the mark is removed.
struct FailedUpdate {
  std::string version;
  bool data_put_back = false;
};
std::optional<FailedUpdate> take_failed_update(const std::filesystem::path& root);

// The database as it was before a new version's first start, beside it: a new version may
// bring the file up to a form the previous one refuses, so a failed first start puts the copy
// back. Its name is sorvane_pro_before_update.db (its log, if any, that name with "-wal").
std::filesystem::path database_copy(const std::filesystem::path& db);
// Copies `db` and its -wal beside it, each complete on disk before it takes its name, readable
// by its owner only; an earlier copy goes first. A missing database gives no copy. "" or the reason.
std::string copy_database_aside(const std::filesystem::path& db);
// Puts the copy back in place of the database and drops what the new version left (its -wal
// and -shm). `put_back` tells whether there was a copy. "" or the reason.
std::string put_database_back(const std::filesystem::path& db, bool& put_back);
// The copy goes once the new version has reached its login screen.
void remove_database_copy(const std::filesystem::path& db);
// A failed first start undone: the copy from before it is put back in place of the database
// and the version is set aside (set_aside_trial), saying whether the data was put back. "" or
// the reasons.
std::string roll_back_trial(const std::filesystem::path& root, const std::string& version,
                            const std::filesystem::path& db);

// The watch over a first start: root/.trial-watch names the version and the database it runs
// on, and the watching process holds the file locked (flock) until the trial has ended. The
// file is written before the database is copied aside, so a trial cut off by a power cut, a
// kill or a logout leaves it behind, unlocked. `fd` is the locked file. "" or the reason.
std::string begin_trial_watch(const std::filesystem::path& root, const std::string& version,
                              const std::filesystem::path& db, int& fd);
// Removes the file, then lets go of it.
void end_trial_watch(const std::filesystem::path& root, int fd);
// At a start that is no trial: a first start that was cut off (the trial link and its watch
// file are still there and nobody watches it) is rolled back as its watcher would have
// (roll_back_trial), so that this start runs on the data as it was and says so. A trial still
// watched is left alone. "" (also when there was nothing to do) or the reasons.
std::string finish_cut_off_trial(const std::filesystem::path& root);

// The versions set aside after a failed first start (versions/<v>.failed), never offered again.
std::vector<std::string> set_aside_versions(const std::filesystem::path& root);

}  // namespace sorvane
