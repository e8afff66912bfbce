// Resolving the data location at start.
#include "paths/data_location.hpp"

#include "db/connection.hpp"
#include "db/copy.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Length of the Unicode white space at `s[i]` (0 when none). Covers the code points
// that count as white space, line breaks included.
size_t white_space_at(const std::string& s, size_t i, bool backwards) {
  static const char* const kSpaces[] = {
      " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
      "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
      "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  for (const char* sp : kSpaces) {
    std::string_view w(sp);
    if (!backwards) {
      if (s.compare(i, w.size(), w) == 0) return w.size();
    } else if (i >= w.size() && s.compare(i - w.size(), w.size(), w) == 0) {
      return w.size();
    }
  }
  return 0;
}

std::string trim_unicode(const std::string& s) {
  size_t begin = 0, end = s.size();
  while (begin < end) {
    size_t n = white_space_at(s, begin, false);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    size_t n = white_space_at(s, end, true);
    if (n == 0) break;
    end -= n;
  }
  return s.substr(begin, end - begin);
}

}  // namespace

bool entry_exists(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  return !ec && fs::exists(status);
}

fs::path app_data_dir(const LocationOptions& options, std::string* error) {
  fs::path home;
  if (options.data_home) {
    home = *options.data_home;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    home = xdg;
  } else if (const char* user_home = std::getenv("HOME"); user_home && *user_home) {
    home = fs::path(user_home) / ".local" / "share";
  } else {
    if (error) *error = "neither XDG_DATA_HOME nor HOME is set";
    return {};
  }
  return home / kAppIdentifier;
}

fs::path program_dir(const LocationOptions& options) {
  if (options.exe_dir) return *options.exe_dir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

DataPaths resolve_data_paths(const fs::path& app_data, const fs::path& exe_dir) {
  DataPaths paths;
  paths.app_data_dir = app_data;
  paths.exe_dir = exe_dir;
  if (!exe_dir.empty() && entry_exists(exe_dir / kPortableFlag)) {
    fs::path data = exe_dir / kPortableDataFolder;
    std::error_code ec;
    fs::create_directories(data, ec);
    paths.db_path = data / kDatabaseFileName;
    paths.data_root = data;
    paths.is_portable = true;
    return paths;
  }
  std::ifstream in(app_data / kLocationFileName, std::ios::binary);
  if (in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.bad() && valid_utf8(text)) {
      std::string folder = trim_unicode(text);
      if (!folder.empty()) {
        fs::path root(folder);
        // A folder that is not absolute (such as a path written on another system)
        // cannot be meant for this computer and counts as unset.
        if (root.is_absolute() && entry_exists(root / kDatabaseFileName)) {
          paths.db_path = root / kDatabaseFileName;
          paths.data_root = root;
          return paths;
        }
        paths.pointer_broken = root.is_absolute();
      }
    }
  }
  paths.db_path = app_data / kDatabaseFileName;
  paths.data_root = app_data;
  return paths;
}

std::string migrate_legacy_database(const DataPaths& paths) {
  if (!paths.is_portable) return "";
  fs::path legacy = paths.app_data_dir / kDatabaseFileName;
  if (entry_exists(paths.db_path) || !entry_exists(legacy)) return "";

  OpenResult source = open_plain(legacy);
  if (!source.ok()) return "فتح القاعدة القديمة للقراءة: " + source.error;
  fs::path copy = paths.db_path;
  copy += ".import";
  // A consistent copy straight from the legacy connection, write-ahead log included.
  std::string error = online_copy(source.connection.get(), copy);
  source.connection.close();
  std::error_code ec;
  if (!error.empty()) {
    fs::remove(copy, ec);
    return "نسخ القاعدة القديمة: " + error;
  }
  OpenResult check = open_plain(copy);
  if (!check.ok()) {
    fs::remove(copy, ec);
    return "فتح النسخة المؤقتة: " + check.error;
  }
  std::string result = integrity_result(check.connection);
  check.connection.close();
  if (result != "ok") {
    fs::remove(copy, ec);
    return "فحص سلامة القاعدة المهاجرة فشل: " + result;
  }
  fs::rename(copy, paths.db_path, ec);
  if (ec) return "اعتماد القاعدة المهاجرة: " + ec.message();
  return "";
}

}  // namespace sorvane
