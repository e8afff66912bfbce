// Finding the user install, unpacking packages safely and switching versions.
#include "lib/update_install.hpp"

#include "lib/update_version.hpp"
#include "util/atomic_file.hpp"
#include "util/whole_file.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// Relative to a version's folder. install_package checks that this file is there and executable,
// and current_program builds the restart path from it; detect_install tests the "bin" part on its
// own, so moving the program means changing both places.
constexpr const char* kProgramInVersion = "bin/sorvane-pro";

// Reads errno as it stands now, so it has to be called before any cleanup (unlink, close, rename)
// that may overwrite it.
std::string errno_text() { return std::strerror(errno); }

// With `disk` false, message() puts kInstallFailed before the reason, which blames the package and
// not this computer.
InstallFailure package_fault(std::string reason) { return {std::move(reason), false}; }
// What could not be done on this computer, with the system's reason.
InstallFailure disk_fault(const std::string& what) { return {what + ": " + errno_text(), true}; }

// The components of a member name, "." dropped; empty for a name that may not be unpacked
// (absolute, "..", empty).
std::vector<std::string> member_parts(const std::string& name) {
  std::vector<std::string> parts;
  if (name.empty() || name[0] == '/') return {};
  size_t start = 0;
  // The bound is <= so that the last component is taken too: at the end of the name, `end` becomes
  // its size and `start` goes one past it, which ends the loop. "./top//bin/" gives {top, bin},
  // because empty pieces and "." are dropped.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// Whether a link at `parts` to `target` stays inside the package's top folder, judged by
// the names alone (a link at the top would lead beside the version's folder).
bool link_stays_inside(const std::vector<std::string>& parts, const std::string& target) {
  // A link needs a folder around it inside the package, hence at least two parts: the top folder
  // and the link's own name.
  if (target.empty() || target[0] == '/' || parts.size() < 2) return false;
  long depth = static_cast<long>(parts.size()) - 2;  // folders between the top folder and the link
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    std::string part = target.substr(start, end - start);
    if (part == "..") {
      // For a link top/bin/x the depth starts at 1. Target "../share/y" goes 0, 1, 2 and is
      // accepted; "../../z" goes 0, then -1, and is refused at that step, even if later names
      // would lead back in.
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

// Whether the walk from a link's folder along its target passes through another link
// before its last name. Judged by the names, "b/.." is the link's own folder, but where b
// leads to a folder above, the system goes further up: a chain of such links reaches
// anything. A last name that is a link is that link's own business, checked in its turn.
bool passes_through_link(const fs::path& dest, const std::vector<std::string>& parts, const std::string& target) {
  // The walk starts in the link's own folder, so the link's name is left out. This needs non-empty
  // `parts`, which link_stays_inside has already ensured for the links that unpack_package
  // records.
  std::vector<std::string> at(parts.begin(), parts.end() - 1);
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    std::string part = target.substr(start, end - start);
    if (!part.empty() && part != ".") names.push_back(part);
    start = end + 1;
  }
  // Written as i + 1 < size so that an empty list does not wrap around. For top/a/l to
  // "b/../../c", top/a/b is looked at, the two ".." climb back to top, and c, the last name, is
  // not examined.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (names[i] == "..") {
      if (at.size() <= 1) return true;  // above the top folder: never here after link_stays_inside
      at.pop_back();
      continue;
    }
    at.push_back(names[i]);
    fs::path walked = dest;
    for (const std::string& name : at) walked /= name;
    struct stat st;
    // lstat looks at the name itself and does not follow it. A name that does not exist is no
    // link, so a target that leads nowhere passes.
    if (lstat(walked.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

// Makes the folders of `parts` below `dest` (all but the last when `leaf_is_file`),
// refusing any that exists as something else than a folder (a link among them).
InstallFailure make_folders(const fs::path& dest, const std::vector<std::string>& parts, size_t count) {
  // Goes from the top down, so that each parent has been checked before anything is looked up or
  // made inside it. Folders already there are accepted, since many members share them. On failure
  // the folders made so far remain for the caller to remove.
  fs::path at = dest;
  for (size_t i = 0; i < count; ++i) {
    at /= parts[i];
    struct stat st;
    if (lstat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        return package_fault("a member goes through something that is not a folder: " + parts[i]);
      continue;
    }
    if (mkdir(at.c_str(), 0755) != 0) return disk_fault("cannot make a folder");
  }
  return {};
}

// Lets unique_ptr free the reader on each of unpack_package's many early returns.
struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Renames a new link to `target` over root/name.
std::string replace_link(const fs::path& root, const std::string& name, const std::string& target) {
  // symlink cannot replace an existing name but rename can, in one step, so root/name leads to
  // either the old or the new target and is not missing in between. The temporary link lies in the
  // same folder because rename works only within one file system.
  std::random_device random;
  fs::path temporary = root / ("." + name + ".tmp-" + std::to_string(random()));
  if (symlink(target.c_str(), temporary.c_str()) != 0) return "cannot make the new link: " + errno_text();
  if (rename(temporary.c_str(), (root / name).c_str()) != 0) {
    // The reason is taken before unlink, which may change errno.
    std::string e = "cannot switch to the new version: " + errno_text();
    unlink(temporary.c_str());
    return e;
  }
  // Flushes the folder so that the renamed link outlasts a power cut. A failure here is not
  // reported, since the switch itself has already happened.
  int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return "";
}

// These names lie directly in the install's root, beside `current` and versions/. The first is a
// link made by replace_link; the other two are small text files, one read once at a later start,
// the other locked while a trial is watched.
constexpr const char* kTrialLink = "trial";
constexpr const char* kFailedMarker = ".update-failed";
constexpr const char* kTrialWatch = ".trial-watch";

}  // namespace

// Meant for a real failure: with an empty reason it would still return the bare kind, which
// callers that test for an empty string would take for an error.
std::string InstallFailure::message() const { return std::string(disk ? kDiskFailed : kInstallFailed) + reason; }

const char* install_kind_name(InstallKind kind) {
  switch (kind) {
    case InstallKind::User: return "user";
    case InstallKind::Portable: return "portable";
    case InstallKind::Other: return "other";
  }
  return "other";
}

// The path goes through the link unresolved, so it starts whichever version `current` leads to
// when it is used.
fs::path current_program(const fs::path& root) { return root / "current" / kProgramInVersion; }

InstallLayout detect_install(const fs::path& exe, bool portable) {
  if (portable) return {InstallKind::Portable, {}};
  std::error_code ec;
  // Resolving links first means that a start through root/current/bin or root/trial/bin is seen as
  // the real root/versions/<v>/bin path. The empty layout returned by the checks below is
  // InstallKind::Other without a root.
  fs::path real = fs::canonical(exe, ec);
  if (ec) return {};
  // root/versions/<v>/bin/sorvane-pro
  fs::path version_dir = real.parent_path().parent_path();
  fs::path versions = version_dir.parent_path();
  fs::path root = versions.parent_path();
  if (real.parent_path().filename() != "bin" || versions.filename() != "versions") return {};
  if (!fs::is_symlink(root / "current", ec)) return {};
  fs::path current = fs::canonical(root / "current", ec);
  // `current` must lead straight into the same versions folder, but not necessarily to the version
  // of `exe`: during a trial the new version runs while `current` still names the previous one.
  if (ec || current.parent_path() != versions) return {};
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
  // Both folders must be writable: the links and marker files are made in the root, the version
  // folders below versions/.
  if (access(root.c_str(), W_OK) != 0 || access(versions.c_str(), W_OK) != 0) return {};
  return {InstallKind::User, root};
}

InstallFailure unpack_package(const fs::path& archive_path, const fs::path& dest) {
  // Members are written as they are read, so a failure halfway leaves a partial tree in `dest`;
  // install_package removes it through its `fail`. Only gzip and tar are enabled, so other formats
  // fail as unreadable.
  std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), 1 << 16) != ARCHIVE_OK)
    return package_fault(std::string("the package cannot be read: ") + archive_error_string(reader.get()));
  // mkdir fails if `dest` exists, so unpacking starts from an empty folder and whatever is found
  // in it later came from this package.
  if (mkdir(dest.c_str(), 0755) != 0) return disk_fault("cannot make the version folder");
  std::uint64_t bytes = 0, members = 0;
  // Every link, judged again once the whole tree stands: a link made later can change
  // where an earlier one leads.
  std::vector<std::pair<std::vector<std::string>, std::string>> links;
  archive_entry* entry = nullptr;
  int status;
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    if (++members > kMaxPackageMembers) return package_fault("the package has too many members");
    const char* raw_name = archive_entry_pathname(entry);
    std::string name = raw_name ? raw_name : "";
    std::vector<std::string> parts = member_parts(name);
    if (parts.empty()) {
      if (!name.empty() && name[0] != '/' && name.find("..") == std::string::npos) continue;  // "./"
      return package_fault("the package holds a member outside its folder: " + name);
    }
    if (archive_entry_hardlink(entry)) return package_fault("the package holds a hard link: " + name);
    mode_t type = archive_entry_filetype(entry);
    fs::path target = dest;
    for (const std::string& part : parts) target /= part;
    if (type == AE_IFDIR) {
      if (InstallFailure e = make_folders(dest, parts, parts.size())) return e;
      continue;
    }
    // An archive need not list a file's folders before the file, so they are made here. The same
    // call refuses a parent that is a link, which keeps the open and symlink below from writing
    // through one.
    if (InstallFailure e = make_folders(dest, parts, parts.size() - 1)) return e;
    if (type == AE_IFLNK) {
      const char* link = archive_entry_symlink(entry);
      std::string to = link ? link : "";
      if (!link_stays_inside(parts, to))
        return package_fault("the package holds a link that leaves its folder: " + name);
      // Fails when the name is already taken, so a repeated member cannot replace an earlier one
      // with a link.
      if (symlink(to.c_str(), target.c_str()) != 0) return disk_fault("cannot make a link");
      links.emplace_back(std::move(parts), std::move(to));
      continue;
    }
    if (type != AE_IFREG) return package_fault("the package holds a member that is no file, folder or link: " + name);
    // Judged by the size its header gives before anything is written: a member that would pass
    // the bound is not first written out up to it.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0 &&
        static_cast<std::uint64_t>(archive_entry_size(entry)) > kMaxUnpackedBytes - std::min(bytes, kMaxUnpackedBytes))
      return package_fault("the package unpacks to too many bytes");
    // Drops write permission for group and others and any set-user-ID bit, and makes sure the
    // owner can read and write: 0777 becomes 0755, 0444 becomes 0644.
    mode_t mode = (archive_entry_perm(entry) & 0755) | 0600;
    // O_EXCL makes a second member of the same name fail instead of overwriting the first, and
    // also refuses an existing link at that name.
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return disk_fault("cannot write " + name);
    const void* block;
    size_t size;
    la_int64_t offset;
    int r;
    InstallFailure failure;
    while ((r = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      // Counts the data really delivered, over the whole package, before it is written. The
      // header's size may be absent, so this check holds the bound by itself.
      bytes += size;
      if (bytes > kMaxUnpackedBytes) {
        failure = package_fault("the package unpacks to too many bytes");
        break;
      }
      // Blocks carry their own offset because a sparse file's holes are not delivered; seeking
      // past a hole leaves it reading as zeros.
      if (lseek(fd, offset, SEEK_SET) < 0) {
        failure = disk_fault("cannot write " + name);
        break;
      }
      const char* p = static_cast<const char*>(block);
      // write may take only part of the block, so the rest is offered again until nothing is left.
      while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
          if (errno == EINTR) continue;
          failure = disk_fault("cannot write " + name);
          break;
        }
        p += n;
        size -= static_cast<size_t>(n);
      }
      if (failure) break;
    }
    if (!failure && r != ARCHIVE_EOF)
      failure = package_fault(std::string("the package is damaged: ") + archive_error_string(reader.get()));
    // close runs even after an earlier failure, so the descriptor is not leaked, and its own error
    // counts only if there was none: some file systems report a failed write only here.
    if (close(fd) != 0 && !failure) failure = disk_fault("cannot write " + name);
    if (failure) return failure;
  }
  // The loop ends on anything but ARCHIVE_OK, and only a proper end of the archive is accepted.
  if (status != ARCHIVE_EOF)
    return package_fault(std::string("the package is damaged: ") + archive_error_string(reader.get()));
  // A link top/l to "b/../x" is accepted while b does not exist. If a later member makes top/b a
  // link, this pass finds it and refuses the package.
  for (const auto& [parts, to] : links)
    if (passes_through_link(dest, parts, to)) {
      std::string name;
      for (const std::string& part : parts) name += (name.empty() ? "" : "/") + part;
      return package_fault("the package holds a link that goes through another link: " + name);
    }
  return {};
}

std::string switch_current(const fs::path& root, const std::string& version) {
  // The target is relative to the root, so the link still holds if the whole install folder is
  // moved.
  return replace_link(root, "current", "versions/" + version);
}

std::string install_package(const fs::path& root, const fs::path& package, const std::string& version,
                            const std::string& running) {
  // Checked before anything else because `version` becomes part of folder names that are removed
  // and renamed below.
  if (!is_version_number(version)) return package_fault("the version is not a version number").message();
  if (!is_newer_version(version, running))
    return package_fault("the package is not newer than the running version").message();
  fs::path versions = root / "versions";
  // Unpacked below versions/ so that the finished folder can be renamed into place without
  // copying.
  fs::path unpacked = versions / (version + ".tmp");
  std::error_code ec;
  fs::remove_all(unpacked, ec);  // what an interrupted install left
  auto fail = [&](const InstallFailure& why) {
    std::error_code ignored;
    fs::remove_all(unpacked, ignored);
    return why.message();
  };
  if (InstallFailure e = unpack_package(package, unpacked)) return fail(e);
  // The version folder is the package's one top folder.
  fs::path folder;
  int entries = 0;
  for (const auto& item : fs::directory_iterator(unpacked, ec)) {
    ++entries;
    folder = item.path();
  }
  // symlink_status judges the entry itself, so a link to a folder does not count as the top
  // folder. A package with two entries, or none, is refused as well.
  if (ec || entries != 1 || !fs::is_directory(fs::symlink_status(folder)))
    return fail(package_fault("the package must hold one top folder"));
  Result<std::string> version_file = read_file_bytes(folder / "VERSION");
  if (!version_file.ok()) return fail(package_fault("the package has no VERSION file"));
  std::string stated = std::move(version_file).value();
  // Allows for the line ending of a text file: "1.4.2\n" is compared as "1.4.2". Other
  // differences, leading spaces included, still refuse the package.
  while (!stated.empty() && (stated.back() == '\n' || stated.back() == '\r' || stated.back() == ' '))
    stated.pop_back();
  if (stated != version)
    return fail(package_fault("the package holds version " + stated.substr(0, 64) + ", not " + version));
  fs::path program = folder / kProgramInVersion;
  if (!fs::is_regular_file(fs::symlink_status(program)) || access(program.c_str(), X_OK) != 0)
    return fail(package_fault("the package holds no program"));
  // A folder of this version from an earlier install (never the running one, which is
  // older) is set aside until the new one is in place, so that `current` never dangles.
  fs::path final_dir = versions / version, replaced = versions / (version + ".replaced");
  fs::remove_all(replaced, ec);
  bool had_one = fs::exists(fs::symlink_status(final_dir));
  if (had_one && rename(final_dir.c_str(), replaced.c_str()) != 0)
    return fail(disk_fault("cannot set the earlier copy aside"));
  if (rename(folder.c_str(), final_dir.c_str()) != 0) {
    // The failure is built before the earlier copy is moved back, so it keeps the errno of the
    // rename that failed.
    InstallFailure e = disk_fault("cannot move the new version in place");
    if (had_one) rename(replaced.c_str(), final_dir.c_str());
    return fail(e);
  }
  // By now this folder is empty, its one entry having been moved out. Errors in these two removals
  // do not fail the install; the next install of the same version removes both names first.
  fs::remove_all(unpacked, ec);
  fs::remove_all(replaced, ec);
  // The trial link is made on this disk alone: its failure is the disk's.
  if (std::string e = stage_trial(root, version); !e.empty()) return InstallFailure{e, true}.message();
  return "";
}

std::string stage_trial(const fs::path& root, const std::string& version) {
  // Replaces a trial link already there, so at most one version is on trial at a time.
  return replace_link(root, kTrialLink, "versions/" + version);
}

std::optional<std::string> trial_version(const fs::path& root) {
  std::error_code ec;
  // Reads the link's text without following it, so a trial is reported even if its folder is gone.
  // Only the exact form "versions/<version number>" counts, which keeps other text out of the
  // paths built from the result.
  fs::path target = fs::read_symlink(root / kTrialLink, ec);
  if (ec || target.parent_path() != "versions") return std::nullopt;
  std::string version = target.filename().string();
  if (!is_version_number(version)) return std::nullopt;
  return version;
}

std::string confirm_trial(const fs::path& root, const std::string& version) {
  if (trial_version(root) != version) return "no trial of version " + version;
  // `current` switches before the trial link goes. Cut off between the two, the install already
  // leads to the new version and the trial can be confirmed again; a link already gone is accepted
  // below.
  if (std::string e = switch_current(root, version); !e.empty()) return e;
  if (unlink((root / kTrialLink).c_str()) != 0 && errno != ENOENT) return "cannot remove the trial link: " + errno_text();
  return "";
}

namespace {

Status mark_failed_update(const fs::path& root, const std::string& version, bool data_put_back) {
  // The mark is the version on one line, followed by a "put-back" line if the database was
  // restored. take_failed_update reads this same form, so the two must change together.
  return write_file_atomically(root / kFailedMarker, version + (data_put_back ? "\nput-back\n" : "\n"), 0600);
}

}  // namespace

std::string set_aside_trial(const fs::path& root, const std::string& version, bool data_put_back) {
  if (trial_version(root) != version) return "no trial of version " + version;
  // The link goes first: from then on nothing starts that version.
  if (unlink((root / kTrialLink).c_str()) != 0) return "cannot remove the trial link: " + errno_text();
  fs::path folder = root / "versions" / version, aside = root / "versions" / (version + ".failed");
  std::error_code ec;
  // A rename cannot replace a folder that has contents, so one left by an earlier failure of this
  // version is removed first.
  fs::remove_all(aside, ec);
  std::string failure;
  if (rename(folder.c_str(), aside.c_str()) != 0) failure = "cannot set the version aside: " + errno_text();
  // The mark is written even if the folder could not be moved, so that the next start can still
  // tell of the failed update. The first failure is the one returned.
  Status marked = mark_failed_update(root, version, data_put_back);
  if (failure.empty() && !marked.ok()) failure = marked.message();
  return failure;
}

std::string withdraw_trial(const fs::path& root, const std::string& version) {
  if (trial_version(root) != version) return "no trial of version " + version;
  if (unlink((root / kTrialLink).c_str()) != 0) return "cannot remove the trial link: " + errno_text();
  // The folder keeps its plain name, without ".failed", so set_aside_versions does not list it.
  Status marked = mark_failed_update(root, version, false);
  return marked.ok() ? "" : marked.message();
}

std::optional<FailedUpdate> take_failed_update(const fs::path& root) {
  fs::path marker = root / kFailedMarker;
  Result<std::string> text = read_file_bytes(marker);
  if (!text.ok()) return std::nullopt;
  // Removed before the text is judged, so a mark that makes no sense is dropped as well and does
  // not come back at each start.
  unlink(marker.c_str());
  const std::string& content = text.value();
  std::string version = content.substr(0, content.find('\n'));
  while (!version.empty() && (version.back() == ' ' || version.back() == '\r')) version.pop_back();
  if (!is_version_number(version)) return std::nullopt;
  // The newline in the search ties the word to the start of a later line, so it cannot match
  // within the version.
  return FailedUpdate{version, content.find("\nput-back") != std::string::npos};
}

namespace {

// The suffix goes after the full name, extension included: "a.db" gives "a.db-wal".
fs::path with_wal(const fs::path& file) { return file.string() + "-wal"; }

// `from` copied to `to` through a temporary file flushed to disk: `to` appears complete or not at all.
std::string copy_file_whole(const fs::path& from, const fs::path& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "cannot read " + from.filename().string() + ": " + errno_text();
  Result<AtomicFileWriter> out = AtomicFileWriter::open(to, 0600);
  if (!out.ok()) {
    close(in);
    return out.message();
  }
  std::string buffer(1 << 20, '\0');
  std::string failure;
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = "cannot read " + from.filename().string() + ": " + errno_text();
    // Leaves on both the end of the file (0) and an error (-1); `failure` tells them apart after
    // the loop, and commit is reached only when it is empty.
    if (n <= 0) break;
    if (Status s = out->append(std::string_view(buffer.data(), static_cast<size_t>(n))); !s.ok()) {
      failure = s.message();
      break;
    }
  }
  close(in);
  if (!failure.empty()) return failure;
  Status committed = out->commit();
  return committed.ok() ? "" : committed.message();
}

}  // namespace

fs::path database_copy(const fs::path& db) { return db.parent_path() / "sorvane_pro_before_update.db"; }

std::string copy_database_aside(const fs::path& db) {
  // Done even when there is no database to copy, so that an old copy cannot later be put back as
  // if it belonged to this update.
  remove_database_copy(db);
  std::error_code ec;
  if (!fs::exists(db, ec)) return "";
  // The log first: the copy counts (put_database_back) only once the database's own copy stands.
  if (fs::exists(with_wal(db), ec))
    if (std::string e = copy_file_whole(with_wal(db), with_wal(database_copy(db))); !e.empty()) {
      remove_database_copy(db);
      return e;
    }
  if (std::string e = copy_file_whole(db, database_copy(db)); !e.empty()) {
    remove_database_copy(db);
    return e;
  }
  return "";
}

std::string put_database_back(const fs::path& db, bool& put_back) {
  put_back = false;
  const fs::path copy = database_copy(db);
  std::error_code ec;
  // No copy means nothing to restore: the database and its log stay untouched, and the result is
  // success with `put_back` false.
  if (!fs::exists(copy, ec)) return "";
  // What the new version left would be read as the copy's log.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path left = db.string() + suffix;
    if (unlink(left.c_str()) != 0 && errno != ENOENT) return "cannot remove " + left.filename().string() + ": " + errno_text();
  }
  // The rename uses up the copy, so a second call finds none and changes nothing. The copy's log
  // follows under the database's own log name, where it belongs to the restored file.
  if (rename(copy.c_str(), db.c_str()) != 0) return "cannot put the copy back: " + errno_text();
  if (fs::exists(with_wal(copy), ec) && rename(with_wal(copy).c_str(), with_wal(db).c_str()) != 0)
    return "cannot put the copy's log back: " + errno_text();
  sync_folder(db.parent_path());
  // Set only after every step has succeeded, so an error return leaves it false and the mark does
  // not claim that the data was restored.
  put_back = true;
  return "";
}

void remove_database_copy(const fs::path& db) {
  // The copy goes before its log: put_database_back looks for the copy first, so a log left alone
  // by an interruption has no effect.
  unlink(database_copy(db).c_str());
  unlink(with_wal(database_copy(db)).c_str());
}

std::string roll_back_trial(const fs::path& root, const std::string& version, const fs::path& db) {
  // Whatever the new version did to the file goes: the previous one opens it as it left it.
  bool put_back = false;
  std::string failure;
  // The database comes first because set_aside_trial removes the trial link and records
  // `put_back`. If restoring fails, the version is still set aside, and both reasons are joined
  // with "; ".
  if (std::string e = put_database_back(db, put_back); !e.empty())
    failure = "the database from before the update cannot be put back: " + e;
  if (std::string e = set_aside_trial(root, version, put_back); !e.empty())
    failure += (failure.empty() ? "" : "; ") + ("the new version cannot be set aside: " + e);
  return failure;
}

std::string begin_trial_watch(const fs::path& root, const std::string& version, const fs::path& db, int& fd) {
  fd = -1;
  fs::path file = root / kTrialWatch;
  // Opened without O_TRUNC because the lock is not held yet: truncating here would wipe the text
  // of another process that is watching.
  int opened = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (opened < 0) return "cannot make the watch file: " + errno_text();
  if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
    std::string e = errno == EWOULDBLOCK ? "another process watches a first start" : "cannot lock the watch file: " + errno_text();
    close(opened);
    return e;
  }
  std::string text = version + "\n" + db.string() + "\n";
  // Emptied first so that a shorter text leaves no tail of the old one. A partial write counts as
  // failure, since finish_cut_off_trial needs both lines.
  bool written = ftruncate(opened, 0) == 0 && pwrite(opened, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                 fsync(opened) == 0;
  if (!written) {
    std::string e = "cannot write the watch file: " + errno_text();
    unlink(file.c_str());
    close(opened);
    return e;
  }
  sync_folder(root);
  // The caller now owns the open file and must keep it open: closing it gives up the lock. On
  // every failure `fd` stays -1.
  fd = opened;
  return "";
}

void end_trial_watch(const fs::path& root, int fd) {
  // The name goes while the lock is still held, so another start cannot open and lock the file in
  // between and take the trial for a cut-off one. An `fd` of -1 is allowed and skips the close.
  unlink((root / kTrialWatch).c_str());
  sync_folder(root);
  if (fd >= 0) close(fd);
}

std::string finish_cut_off_trial(const fs::path& root) {
  fs::path file = root / kTrialWatch;
  int fd = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "";
  // Held: the first start runs now, watched by the process that started it.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return "";
  }
  std::string text(4096, '\0');
  ssize_t n = pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  size_t line = text.find('\n');
  // Without a newline the whole text is taken as the version and `db` stays empty, so nothing is
  // rolled back.
  std::string version = text.substr(0, line);
  std::string db = line == std::string::npos ? "" : text.substr(line + 1);
  if (!db.empty() && db.back() == '\n') db.pop_back();
  std::string failure;
  // A watch file that names no trial still staged is what an ended watch left: it goes.
  if (!version.empty() && !db.empty() && trial_version(root) == version) {
    failure = roll_back_trial(root, version, db);
  }
  end_trial_watch(root, fd);
  return failure;
}

std::vector<std::string> set_aside_versions(const fs::path& root) {
  constexpr std::string_view suffix = ".failed";
  std::vector<std::string> versions;
  std::error_code ec;
  // The error_code forms do not throw: without a versions folder the list is empty, and an error
  // partway keeps what was found so far.
  for (fs::directory_iterator it(root / "versions", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Needs at least one character before the suffix: "1.4.2.failed" gives "1.4.2", while a bare
    // ".failed" is skipped.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    name.resize(name.size() - suffix.size());
    if (is_version_number(name)) versions.push_back(std::move(name));
  }
  // Sorted as text, not by version: "1.10.0" comes before "1.9.0".
  std::sort(versions.begin(), versions.end());
  return versions;
}

}  // namespace sorvane
