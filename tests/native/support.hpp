// Test support: temporary folders, the devhost in --stdio mode as a child process, and
// the sqlite3 shell for looking at the data file from outside.
#pragma once

#include "db/collections.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::test {

using Json = nlohmann::json;

// The 26 collections in the order of the backup file: the program's own list, which the
// columns test holds to the keys of ui/core/columns.json.
using sorvane::kCollections;

// A fresh folder under /tmp, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The database the devhost uses for a data home.
std::filesystem::path db_path_for(const std::filesystem::path& data_home);

// The reply of one command: the success value or the failure message.
struct Reply {
  bool ok = false;
  Json value;
  std::string error;
};

// `sorvane-devhost --data-home HOME --stdio`, talked to one JSON line at a time.
class Devhost {
 public:
  explicit Devhost(const std::filesystem::path& data_home, std::vector<std::string> extra_args = {});
  ~Devhost();
  Reply call(const std::string& cmd, const Json& args = Json::object());
  // Sends every request before reading any answer; gives the answers' ids in the
  // order they arrived.
  std::vector<int> pipeline(const std::vector<std::pair<std::string, Json>>& requests);
  // For read commands: the success value parsed as the JSON text it carries.
  Json read(const std::string& cmd, const Json& args);
  // Ends the process; returns its exit status.
  int close();
  int pid() const { return pid_; }

 private:
  int to_child_ = -1;
  FILE* from_child_ = nullptr;
  int pid_ = -1;
  int next_id_ = 1;
};

// The save dialog answers `file` (as the owner would pick it), which the file commands may
// then write; false when the devhost did not take the answer.
bool choose_in_save_dialog(Devhost& host, const std::filesystem::path& file);

// The folder dialog answers `folder` (as the owner would pick it), which may then become the
// backup folder; false when the devhost did not take the answer.
bool choose_in_folder_dialog(Devhost& host, const std::filesystem::path& folder);

// A test on a devhost over a fresh data home whose schema init_db has made; `db` is its file.
class DevhostTest : public ::testing::Test {
 protected:
  void SetUp() override;

  TempDir home;
  std::unique_ptr<Devhost> host;
  std::filesystem::path db;
};

// Runs a command line and gives its standard output; `status` receives the exit code.
std::string run(const std::string& command, int* status = nullptr);

// `sqlite3 DB SQL` as text.
std::string sqlite(const std::filesystem::path& db, const std::string& sql);

// The whole content of a database file as the sqlite3 shell dumps it.
std::string dump(const std::filesystem::path& db);

std::string shell_quote(const std::string& text);

// Every collection as get_all answers it, in the backup's order.
std::vector<std::string> collection_texts(Devhost& host);

// A small tmpfs mounted on `dir` for the life of the object, with `options` (say "ro,size=1m"
// for a read-only folder, "size=256k" for a disk that fills at once); mounted() is false where
// mounting is refused.
class TmpfsMount {
 public:
  TmpfsMount(const std::filesystem::path& dir, const std::string& options);
  ~TmpfsMount();
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

}  // namespace sorvane::test
