// The devhost's HTTP mode answers bad requests and goes on serving.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.hpp"

using namespace sorvane::test;

namespace {

// `sorvane-devhost --http 0` as a child; gives its port.
struct HttpDevhost {
  int pid = -1;
  int port = 0;
  explicit HttpDevhost(const std::filesystem::path& home) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      execl(SORVANE_DEVHOST, SORVANE_DEVHOST, "--data-home", home.c_str(), "--http", "0", nullptr);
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

std::string exchange(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return "";
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, static_cast<size_t>(n));
  close(fd);
  return answer;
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
