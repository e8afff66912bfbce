// Test support implementation.
#include "support.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace sorvane::test {
namespace fs = std::filesystem;

// Drives the devhost as a child process over two pipes, one JSON line per request, and looks at
// its data from outside through shell commands. A Devhost forks and execs in its constructor; call
// and pipeline share one id counter and the same pipe ends, and close, or the destructor, reaps
// the child. DevhostTest joins these in a fixed order: temporary home, devhost on that home,
// init_db, then the database path. Paths put into a command line go through shell_quote, since run
// hands its text to a shell.
TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "sorvane-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only folders made by a test must not stop the clean-up.
  run("chmod -R u+w " + shell_quote(path_.string()) + " 2>/dev/null");
  fs::remove_all(path_, ec);
}

fs::path db_path_for(const fs::path& data_home) {
  return data_home / "com.orventa.sorvane-pro" / "sorvane_pro.db";
}

Devhost::Devhost(const fs::path& data_home, std::vector<std::string> extra_args) {
  int in[2], out[2];
  // O_CLOEXEC drops the original ends at exec, while the dup2 copies on 0 and 1 stay open. A
  // devhost started later thus holds no copy of this one's pipes.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    std::vector<std::string> args = {SORVANE_DEVHOST, "--data-home", data_home.string()};
    for (auto& a : extra_args) args.push_back(a);
    args.push_back("--stdio");
    // argv points into the strings of args, so it is built only once args is complete; a later
    // push_back could move them.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; close then returns 127.
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  to_child_ = in[1];
  from_child_ = fdopen(out[0], "r");
}

Devhost::~Devhost() { close(); }

int Devhost::close() {
  // close sets pid_ to -1, so the destructor after an explicit close touches neither the
  // descriptors nor the process again.
  if (pid_ <= 0) return -1;
  ::close(to_child_);
  if (from_child_) fclose(from_child_);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool choose_in_save_dialog(Devhost& host, const std::filesystem::path& file) {
  // The answer has to be in place before the dialog command asks for it. It travels as JSON text
  // inside a string argument, quotes included.
  if (!host.call("devhost_answer_dialog", {{"json", Json(file.string()).dump()}}).ok) return false;
  Reply answered = host.call("save_backup_dialog", {{"defaultName", file.filename().string()}});
  return answered.ok && answered.value == file.string();
}

bool choose_in_folder_dialog(Devhost& host, const std::filesystem::path& folder) {
  if (!host.call("devhost_answer_dialog", {{"json", Json(folder.string()).dump()}}).ok) return false;
  Reply answered = host.call("choose_folder", {{"title", "مجلد"}});
  return answered.ok && answered.value == folder.string();
}

Reply Devhost::call(const std::string& cmd, const Json& args) {
  Json request = {{"id", next_id_++}, {"cmd", cmd}, {"args", args}};
  std::string line = request.dump() + "\n";
  if (write(to_child_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("devhost is gone");
  std::string answer;
  std::array<char, 65536> buf;
  // One fgets gives at most 65535 characters, so a line of 150,000 arrives in three pieces, joined
  // until the newline.
  while (fgets(buf.data(), buf.size(), from_child_)) {
    answer += buf.data();
    if (!answer.empty() && answer.back() == '\n') break;
  }
  if (answer.empty()) throw std::runtime_error("no answer from devhost for " + cmd);
  Json parsed = Json::parse(answer);
  Reply reply;
  if (parsed.contains("ok")) {
    reply.ok = true;
    reply.value = parsed["ok"];
  } else {
    reply.error = parsed.value("error", "");
  }
  return reply;
}

std::vector<int> Devhost::pipeline(const std::vector<std::pair<std::string, Json>>& requests) {
  std::string lines;
  for (const auto& [cmd, args] : requests)
    lines += Json({{"id", next_id_++}, {"cmd", cmd}, {"args", args}}).dump() + "\n";
  if (write(to_child_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
    throw std::runtime_error("devhost is gone");
  std::vector<int> ids;
  std::array<char, 65536> buf;
  std::string answer;
  // Stops at the last expected answer instead of waiting for another line. If the stream ends
  // early, fewer ids than requests come back.
  while (ids.size() < requests.size() && fgets(buf.data(), buf.size(), from_child_)) {
    answer += buf.data();
    if (answer.back() != '\n') continue;
    ids.push_back(Json::parse(answer)["id"].get<int>());
    answer.clear();
  }
  return ids;
}

Json Devhost::read(const std::string& cmd, const Json& args) {
  Reply r = call(cmd, args);
  if (!r.ok) throw std::runtime_error(cmd + " failed: " + r.error);
  // The value is a string that itself holds JSON, hence this second parse after the one in call.
  return Json::parse(r.value.get<std::string>());
}

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot stand inside single quotes: it's becomes 'it'\''s', closing, escaping and
    // reopening.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string sqlite(const fs::path& db, const std::string& sql) {
  return run("sqlite3 " + shell_quote(db.string()) + " " + shell_quote(sql));
}

std::string dump(const fs::path& db) { return sqlite(db, ".dump"); }

void DevhostTest::SetUp() {
  host = std::make_unique<Devhost>(home.path());
  Reply r = host->call("init_db");
  ASSERT_TRUE(r.ok) << r.error;
  db = db_path_for(home.path());
}

std::vector<std::string> collection_texts(Devhost& host) {
  std::vector<std::string> out;
  for (const char* c : kCollections) {
    Reply r = host.call("get_all", {{"collection", c}});
    EXPECT_TRUE(r.ok) << r.error;
    // An empty text keeps the place of a failed collection, so positions still match kCollections.
    out.push_back(r.ok ? r.value.get<std::string>() : std::string());
  }
  return out;
}

TmpfsMount::TmpfsMount(const std::filesystem::path& dir, const std::string& options) : dir_(dir) {
  std::filesystem::create_directories(dir);
  int status = -1;
  run("mount -t tmpfs -o " + options + " tmpfs " + shell_quote(dir.string()) + " 2>&1", &status);
  mounted_ = status == 0;
}

TmpfsMount::~TmpfsMount() {
  if (mounted_) run("umount " + shell_quote(dir_.string()));
}

}  // namespace sorvane::test
