// The devhost's HTTP mode answers bad requests and goes on serving.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "lib/page_policy.hpp"
#include "support.hpp"

using namespace sorvane::test;

namespace {

// `sorvane-devhost --http 0` as a child; gives its port.
struct HttpDevhost {
  int pid = -1;
  int port = 0;
  // `descriptors`, when given, limits the open files of the devhost.
  explicit HttpDevhost(const std::filesystem::path& home, rlim_t descriptors = 0,
                       std::vector<std::string> extra_args = {}) {
    std::vector<std::string> args = {SORVANE_DEVHOST, "--data-home", home.string()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    args.insert(args.end(), {"--http", "0"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
      if (descriptors) {
        rlimit limit{descriptors, descriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      dup2(out[1], 1);
      execv(SORVANE_DEVHOST, argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[256] = {0};
    if (fgets(line, sizeof line, in)) sscanf(line, "listening http://127.0.0.1:%d/", &port);
    fclose(in);
  }
  ~HttpDevhost() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  bool alive() const { return waitpid(pid, nullptr, WNOHANG) == 0; }
};

// A connection to the devhost; -1 when it cannot be made. A read waits at most a
// minute, so a server that never answers fails the test instead of hanging it.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  timeval guard{60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  return fd;
}

// Everything the server sends until it closes the connection.
std::string answer_of(int fd) {
  std::string answer;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  return answer;
}

std::string exchange(int port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return "";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer = answer_of(fd);
  close(fd);
  return answer;
}

// A field of /proc/PID/status ("Threads", "VmRSS"), as a number.
long status_field(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return -1;
}

// The CPU time the process has used, in clock ticks.
long cpu_ticks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

}  // namespace

TEST(DevhostHttp, BadRequestsAreRefusedAndServingGoesOn) {
  TempDir home;
  HttpDevhost host(home.path());
  ASSERT_GT(host.port, 0);
  std::string at = "Host: 127.0.0.1:" + std::to_string(host.port) + "\r\n";
  struct Case { std::string request; std::string status; };
  const Case cases[] = {
      {"POST /invoke HTTP/1.1\r\n" + at + "Content-Length: abc\r\n\r\n", "HTTP/1.1 400"},
      {"POST /invoke HTTP/1.1\r\n" + at + "Content-Length: 99999999999999999999\r\n\r\n", "HTTP/1.1 400"},
      {"POST /invoke HTTP/1.1\r\n" + at + "Content-Length: -1\r\n\r\n", "HTTP/1.1 400"},
      // Without the page's token, or from another origin, nothing runs.
      {"POST /invoke HTTP/1.1\r\n" + at + "Content-Length: 17\r\n\r\n{\"cmd\":\"init_db\"}", "HTTP/1.1 403"},
      {"GET / HTTP/1.1\r\nHost: evil.example:80\r\n\r\n", "HTTP/1.1 403"},
      {"GET / HTTP/1.1\r\n" + at + "\r\n", "HTTP/1.1 200"},
  };
  for (const auto& c : cases) {
    std::string answer = exchange(host.port, c.request);
    EXPECT_EQ(answer.substr(0, c.status.size()), c.status) << c.request;
    ASSERT_TRUE(host.alive()) << "ended by " << c.request;
  }
  EXPECT_FALSE(std::filesystem::exists(db_path_for(home.path())) &&
               sqlite(db_path_for(home.path()), "SELECT count(*) FROM sqlite_master") != "0\n");
}

TEST(DevhostHttp, TheHeadersAreCheckedBeforeAnyBodyIsRead) {
  TempDir home;
  HttpDevhost host(home.path());
  ASSERT_GT(host.port, 0);
  std::string at = "Host: 127.0.0.1:" + std::to_string(host.port) + "\r\n";
  // Each announces a body of 600 MB and sends none of it: the answer comes at once
  // (a body used to be read whole, up to 2 GiB, before the Host and the token counted).
  struct Case {
    std::string head, status;
  };
  const Case cases[] = {
      {"POST /invoke HTTP/1.1\r\nHost: evil.example:80\r\nContent-Length: 600000000\r\n\r\n", "HTTP/1.1 403"},
      {"POST /invoke HTTP/1.1\r\n" + at + "X-Sorvane-Token: wrong\r\nContent-Length: 600000000\r\n\r\n", "HTTP/1.1 403"},
      {"GET / HTTP/1.1\r\n" + at + "Content-Length: 600000000\r\n\r\n", "HTTP/1.1 200"},
      // Beyond the cap, whoever sends it.
      {"POST /invoke HTTP/1.1\r\n" + at + "Content-Length: 1073741825\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases) {
    int fd = connect_to(host.port);
    ASSERT_GE(fd, 0);
    send(fd, c.head.data(), c.head.size(), MSG_NOSIGNAL);
    std::string answer = answer_of(fd);
    close(fd);
    EXPECT_EQ(answer.substr(0, c.status.size()), c.status) << c.head;
  }
  EXPECT_LT(status_field(host.pid, "VmRSS"), 200 * 1024) << "kB: no body was taken in";
}

TEST(DevhostHttp, IdleConnectionsAreClosedAndCapped) {
  TempDir home;
  HttpDevhost host(home.path());
  ASSERT_GT(host.port, 0);
  const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port) + "\r\n\r\n";
  const long threads_before = status_field(host.pid, "Threads");

  // Forty clients connect and send nothing.
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) idle.push_back(connect_to(host.port));
  // The server serves 32 connections at once: never a thread for each of the forty.
  long most = 0;
  for (int i = 0; i < 400; ++i) {
    most = std::max(most, status_field(host.pid, "Threads"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_LE(most, threads_before + 32);

  // Each is closed by the server once it has been silent for the read time-out, and a
  // real request made meanwhile is answered.
  int fd = connect_to(host.port);
  send(fd, get.data(), get.size(), MSG_NOSIGNAL);
  for (int client : idle) {
    EXPECT_EQ(answer_of(client), "") << "an idle connection is closed without an answer";
    close(client);
  }
  EXPECT_EQ(answer_of(fd).substr(0, 12), "HTTP/1.1 200");
  close(fd);
}

TEST(DevhostHttp, AtTheDescriptorLimitTheAcceptLoopWaitsInsteadOfSpinning) {
  TempDir home;
  HttpDevhost host(home.path(), 24);  // a handful of descriptors beyond its own
  ASSERT_GT(host.port, 0);
  const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port) + "\r\n\r\n";
  std::vector<int> idle;
  for (int i = 0; i < 30; ++i) idle.push_back(connect_to(host.port));
  // With no descriptor left, accepting fails for the queued connections. Spinning on that
  // would burn a whole core; waiting between tries uses next to nothing.
  long ticks = cpu_ticks(host.pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  long per_second = (cpu_ticks(host.pid) - ticks) / 2;
  EXPECT_LT(per_second, sysconf(_SC_CLK_TCK) / 4) << "ticks of CPU per second while waiting";
  // Once the idle clients go, the devhost serves again.
  for (int client : idle) close(client);
  EXPECT_EQ(exchange(host.port, get).substr(0, 12), "HTTP/1.1 200");
  EXPECT_TRUE(host.alive());
}

TEST(PagePolicy, MakerHostForms) {
  struct Case { const char* host; bool valid; };
  const Case cases[] = {
      {"https://downloads.orventa.example", true},
      {"http://127.0.0.1:47110", true},
      {"HTTPS://orventa.example", false},  // the page compares the scheme as written
      {"https://orventa.example/", false},
      {"https://orventa.example/news", false},
      {"https://user@orventa.example", false},
      {"https://orventa.example:", false},
      {"https://orventa.example:123456", false},
      {"https://", false},
      {"https://.example", false},
      {"ftp://orventa.example", false},
      {"https://orventa.example\" onload=\"x", false},
      {"https://orventa.example; script-src *", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sorvane::is_valid_maker_host(c.host), c.valid) << c.host;
}

TEST(DevhostHttp, ThePageCarriesThePolicyTheMakerHostAndTheBridgeAsAScript) {
  TempDir home;
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  int pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    execl(SORVANE_DEVHOST, SORVANE_DEVHOST, "--data-home", home.path().c_str(), "--maker-host", "http://127.0.0.1:4711",
          "--http", "0", nullptr);
    _exit(127);
  }
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  char line[256] = {0};
  int port = 0;
  if (fgets(line, sizeof line, in)) sscanf(line, "listening http://127.0.0.1:%d/", &port);
  fclose(in);
  ASSERT_GT(port, 0);
  std::string at = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";

  std::string page = ::exchange(port, "GET / HTTP/1.1\r\n" + at + "\r\n");
  EXPECT_NE(page.find("\r\nContent-Security-Policy: default-src 'self'; script-src 'self'; style-src 'self'; "
                      "img-src 'self' data: https: http://127.0.0.1:4711; font-src 'self' data:; "
                      "connect-src 'self' http://127.0.0.1:4711; object-src 'none'; frame-src 'none'; "
                      "base-uri 'none'; form-action 'none'\r\n"),
            std::string::npos)
      << page.substr(0, 600);
  EXPECT_NE(page.find("<head><meta name=\"sorvane-maker-host\" content=\"http://127.0.0.1:4711\">"
                      "<script src=\"/__devhost/bridge.js\"></script>"),
            std::string::npos);
  std::string bridge = ::exchange(port, "GET /__devhost/bridge.js HTTP/1.1\r\n" + at + "\r\n");
  EXPECT_NE(bridge.find("Content-Type: text/javascript"), std::string::npos);
  EXPECT_NE(bridge.find("window.__SORVANE_SHELL__="), std::string::npos);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);

  // A host that the policy could not carry is refused before anything is served.
  int status = 0;
  std::string refused = run(std::string(SORVANE_DEVHOST) + " --data-home " + home.path().string() +
                                " --maker-host https://orventa.example/path --http 0 2>&1",
                            &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(refused.find("--maker-host must be http(s)://name[:port] without a path"), std::string::npos) << refused;
}

namespace {

// The body of a 200 answer to a POST of the page's bridge, as JSON.
Json post(int port, const std::string& token, const std::string& path, const Json& body) {
  std::string text = body.dump();
  std::string answer = (exchange)(port, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                          "\r\nX-Sorvane-Token: " + token + "\r\nContent-Length: " +
                                          std::to_string(text.size()) + "\r\n\r\n" + text);
  auto start = answer.find("\r\n\r\n");
  return start == std::string::npos ? Json() : Json::parse(answer.substr(start + 4), nullptr, false);
}

// The page's token, as the served bridge script holds it.
std::string token_of(int port) {
  std::string script = (exchange)(port, "GET /__devhost/bridge.js HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
  auto start = script.find("var t=\"") + 7;
  return script.substr(start, script.find('"', start) - start);
}

}  // namespace

TEST(DevhostHttp, TheUpdaterScriptAnswersInTurnAndSendsTheInstallsProgress) {
  TempDir home;
  std::filesystem::path script = home.path() / "updater.json";
  const Json found = {{"version", "2.5.0"}, {"current", "2.4.0"}, {"notes", "ملاحظات"}, {"date", "2026-12-01"}};
  const Json events = Json::array({{{"event", "Started"}, {"content_length", 1000}},
                                   {{"event", "Progress"}, {"chunk_length", 400}},
                                   {{"event", "Progress"}, {"chunk_length", 600}},
                                   {{"event", "Finished"}}});
  auto write_script = [&](const Json& value) { std::ofstream(script) << value.dump(); };
  write_script({{"supported", {{"supported", true}, {"kind", "user"}, {"version", "2.4.0"}}},
                {"check", Json::array({{{"answer", found}}, {{"answer", nullptr}}, {{"error", "timed out"}}})},
                {"install", Json::array({{{"events", events}, {"event_gap_ms", 1}, {"answer", nullptr}},
                                         {{"error", "signature verification failed"}}})}});
  HttpDevhost host(home.path(), 0, {"--updater-script", script.string()});
  ASSERT_GT(host.port, 0);
  std::string token = token_of(host.port);
  auto invoke = [&](const std::string& cmd) { return post(host.port, token, "/invoke", {{"cmd", cmd}, {"args", Json::object()}}); };

  EXPECT_EQ(invoke("updater.supported"), (Json{{"ok", {{"supported", true}, {"kind", "user"}, {"version", "2.4.0"}}}}));
  // Each call takes the next entry; the last one repeats.
  EXPECT_EQ(invoke("updater.check"), (Json{{"ok", found}}));
  EXPECT_EQ(invoke("updater.check"), (Json{{"ok", nullptr}}));
  EXPECT_EQ(invoke("updater.check"), (Json{{"error", "timed out"}}));
  EXPECT_EQ(invoke("updater.check"), (Json{{"error", "timed out"}}));

  // The install's events reach the page's event poll, in order, before its answer.
  std::uint64_t last = post(host.port, token, "/events", {{"after", nullptr}})["last"];
  EXPECT_EQ(invoke("updater.download_and_install"), (Json{{"ok", nullptr}}));
  Json sent = Json::array();
  while (sent.size() < events.size()) {
    Json got = post(host.port, token, "/events", {{"after", last}});
    ASSERT_TRUE(got.is_object()) << got;
    for (const Json& e : got["events"]) {
      EXPECT_EQ(e["event"], "updater.progress");
      sent.push_back(e["payload"]);
    }
    last = got["last"];
    if (got["events"].empty()) break;
  }
  EXPECT_EQ(sent, events);
  EXPECT_EQ(invoke("updater.download_and_install"), (Json{{"error", "signature verification failed"}}));

  // The script is read at each call: a test may change it between steps. A slow check
  // holds no other command up.
  write_script({{"check", Json::array({{{"delay_ms", 60000}, {"answer", nullptr}}})}, {"install", Json::array({Json::object()})}});
  std::thread slow([&] { invoke("updater.check"); });
  EXPECT_EQ(invoke("app.version"), (Json{{"ok", "2.4.0"}}));
  EXPECT_EQ(invoke("updater.supported")["ok"]["kind"], "user");
  kill(host.pid, SIGKILL);  // ends the slow check's connection
  slow.join();

  // An unreadable script is named as such.
  TempDir other;
  std::ofstream(other.path() / "bad.json") << "{";
  HttpDevhost broken(other.path(), 0, {"--updater-script", (other.path() / "bad.json").string()});
  EXPECT_EQ(post(broken.port, token_of(broken.port), "/invoke", {{"cmd", "updater.check"}}),
            (Json{{"error", "updater script: not a JSON object"}}));
}

TEST(DevhostHttp, SlowHeadsAndBodiesAreCutAtOneDeadlineAndServingGoesOn) {
  TempDir home;
  HttpDevhost host(home.path());
  ASSERT_GT(host.port, 0);
  const std::string at = "Host: 127.0.0.1:" + std::to_string(host.port) + "\r\n";
  const std::string get = "GET / HTTP/1.1\r\n" + at + "\r\n";
  const std::string body = R"({"cmd":"app.version","args":{}})";
  struct Case {
    const char* what;
    std::string sent_at_once, trickled;
  };
  const Case cases[] = {
      {"a head", "", "GET / HTTP/1.1\r\nX-Slow: " + std::string(20, 'a')},
      {"a body", "POST /invoke HTTP/1.1\r\n" + at + "X-Sorvane-Token: " + token_of(host.port) +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
       body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every slot taken by a client that sends one byte every 4 s, well inside the time-out
    // of each read; each stops once the server has closed its connection.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> slow;
    std::vector<double> closed_after(32, -1);
    for (int i = 0; i < 32; ++i)
      slow.emplace_back([&, i] {
        int fd = connect_to(host.port);
        if (fd < 0) return;
        send(fd, c.sent_at_once.data(), c.sent_at_once.size(), MSG_NOSIGNAL);
        for (char ch : c.trickled) {
          if (send(fd, &ch, 1, MSG_NOSIGNAL) != 1) break;
          pollfd closed{fd, POLLIN, 0};
          if (poll(&closed, 1, 4000) > 0) break;  // the server closed it (or answered)
        }
        closed_after[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(fd);
      });
    // A real request made meanwhile is answered once their time is up.
    EXPECT_EQ(exchange(host.port, get).substr(0, 12), "HTTP/1.1 200");
    for (std::thread& t : slow) t.join();
    for (double seconds : closed_after) {
      EXPECT_GT(seconds, 0) << "every slow client got a connection";
      EXPECT_LT(seconds, 40) << "bytes trickled in for over 80 s were cut at their deadline";
    }
  }
}
