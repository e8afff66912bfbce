// The devhost's HTTP mode: the embedded interface and the command endpoint on the
// loopback interface, guarded by a random token that the served page carries.
#include "docs/embedded_docs.hpp"
#include "host.hpp"
#include "lib/page_policy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <charconv>
#include <mutex>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

namespace sorvane::devhost {
namespace {

// A request's head must have come whole within this time, however the client spreads
// its bytes; a body within this time and a second more for each kBodyBytesPerSecond.
constexpr int kReadTimeoutSeconds = 10;
constexpr size_t kBodyBytesPerSecond = size_t{16} << 20;
// A reply that the client does not take for this long is given up.
constexpr int kSendTimeoutSeconds = 60;
// Connections served at once; further ones wait in the listening queue.
constexpr int kMaxConnections = 32;
// The largest request body: a restore of several years is large, but nothing the page
// sends comes near this.
constexpr size_t kMaxBodyBytes = size_t{1} << 30;
constexpr size_t kMaxHeaderBytes = size_t{1} << 20;

struct Request {
  std::string method, path, body;
  std::map<std::string, std::string> headers;  // lower-case names
  size_t length = 0;                            // of the body, from Content-Length
  bool malformed = false;                       // answered 400 without being looked at
  std::string rest;                             // what came after the headers
};

// Waits until `fd` can be read or `deadline` has passed; false at the deadline or on a failure.
bool readable_before(int fd, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// Reads the request line and the headers; the body is read only once they pass.
bool read_head(int fd, Request& req) {
  std::string data;
  char buf[65536];
  size_t header_end = std::string::npos;
  // One deadline for the whole head: a client sending a byte now and then would otherwise
  // hold its connection, and with 32 of them every one, for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReadTimeoutSeconds);
  while (header_end == std::string::npos) {
    if (!readable_before(fd, deadline)) return false;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;  // closed or failed
    data.append(buf, static_cast<size_t>(n));
    header_end = data.find("\r\n\r\n");
    if (data.size() > kMaxHeaderBytes && header_end == std::string::npos) return false;
  }
  std::istringstream head(data.substr(0, header_end));
  std::string line;
  std::getline(head, line);
  std::istringstream first(line);
  std::string version;
  first >> req.method >> req.path >> version;
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    req.headers[name] = value;
  }
  if (auto it = req.headers.find("content-length"); it != req.headers.end()) {
    const std::string& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), req.length);
    if (ec != std::errc() || end != text.data() + text.size() || req.length > kMaxBodyBytes) {
      req.malformed = true;
      return true;
    }
  }
  req.rest = data.substr(header_end + 4);
  return true;
}

bool read_body(int fd, Request& req) {
  req.body = std::move(req.rest);
  if (req.body.size() < req.length) req.body.reserve(req.length);
  char buf[65536];
  // One deadline for the whole body too, by its announced size: a client trickling its
  // bytes must not hold a connection for ever.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReadTimeoutSeconds) +
                        std::chrono::seconds(req.length / kBodyBytesPerSecond);
  while (req.body.size() < req.length) {
    if (!readable_before(fd, deadline)) return false;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    req.body.append(buf, static_cast<size_t>(n));
  }
  req.body.resize(req.length);
  return true;
}

void send_all(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void respond(int fd, int status, std::string_view type, const std::string& body, std::string_view policy = {}) {
  const char* reason = status == 200 ? "OK" : status == 403 ? "Forbidden" : status == 404 ? "Not Found" : "Bad Request";
  std::ostringstream out;
  out << "HTTP/1.1 " << status << " " << reason << "\r\nContent-Type: " << type
      << "\r\nContent-Length: " << body.size() << "\r\nCache-Control: no-store\r\n";
  if (!policy.empty()) out << "Content-Security-Policy: " << policy << "\r\n";
  out << "Connection: close\r\n\r\n";
  send_all(fd, out.str() + body);
}

// The page's bridge object, a script of our own origin (the policy refuses inline scripts);
// it runs before the interface's module, which is deferred.
constexpr std::string_view kBridgePath = "/__devhost/bridge.js";

std::string bridge_script(const std::string& token) {
  return "(function(){var t=" + to_json_text(token) +
         ";window.__SORVANE_SHELL__={invoke:function(cmd,args){return fetch('/invoke',{method:'POST',"
         "headers:{'Content-Type':'application/json','X-Sorvane-Token':t},body:JSON.stringify({cmd:cmd,args:args||{}})})"
         ".then(function(r){return r.json()}).then(function(r){if('error' in r)throw new Error(r.error);return r.ok})},"
         "listen:listen};"
         // Events come by a long poll of /events; a listener is in place once its first
         // poll has answered, so nothing sent after listen() resolves is missed.
         "var handlers=new Map(),next=1,last=null,polling=null;"
         "function fetchEvents(){return fetch('/events',{method:'POST',headers:{'Content-Type':'application/json',"
         "'X-Sorvane-Token':t},body:JSON.stringify({after:last})}).then(function(r){return r.json()})"
         ".then(function(r){last=r.last;r.events.forEach(function(e){handlers.forEach(function(h){"
         "if(h.event===e.event){try{h.handler(e.payload)}catch(x){console.error(x)}}})})})}"
         "function loop(){if(handlers.size===0){polling=null;return}"
         "fetchEvents().then(loop,function(){setTimeout(loop,200)})}"
         "function listen(event,handler){var id=next++;handlers.set(id,{event:String(event),handler:handler});"
         "var ready=polling||(polling=fetchEvents().then(function(){setTimeout(loop,0)}));"
         "return ready.then(function(){return function(){handlers.delete(id)}})}"
         "})();";
}

void handle(Host& host, int fd, const std::string& token, int port, const std::string& maker_host) {
  Request req;
  if (!read_head(fd, req)) return;
  if (req.malformed) {
    respond(fd, 400, "text/plain", "bad request");
    return;
  }
  // Only pages of our own origin: a foreign Host header is a rebinding attempt.
  std::string host_header = req.headers["host"];
  if (host_header != "127.0.0.1:" + std::to_string(port) && host_header != "localhost:" + std::to_string(port)) {
    respond(fd, 403, "text/plain", "forbidden");
    return;
  }
  if (req.method == "POST" && req.path == "/invoke") {
    if (req.headers["x-sorvane-token"] != token) {
      respond(fd, 403, "text/plain", "forbidden");
      return;
    }
    // Only now, with the origin and the token checked, is the body read.
    if (!read_body(fd, req)) return;
    if (std::string deep = json_nesting_error(req.body); !deep.empty()) {
      respond(fd, 400, "application/json", to_json_text(Json{{"error", deep}}));
      return;
    }
    Json body = Json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
      respond(fd, 400, "application/json", R"({"error":"expected {\"cmd\":...,\"args\":{...}}"})");
      return;
    }
    Json args = body.contains("args") ? body["args"] : Json::object();
    std::optional<Json> reply = host.invoke(body["cmd"].get<std::string>(), args);
    if (reply) respond(fd, 200, "application/json", to_json_text(*reply));
    return;  // a restart is never answered
  }
  if (req.method == "POST" && req.path == "/events") {
    if (req.headers["x-sorvane-token"] != token) {
      respond(fd, 403, "text/plain", "forbidden");
      return;
    }
    if (!read_body(fd, req)) return;
    Json body = Json::parse(req.body, nullptr, false);
    std::optional<std::uint64_t> after;
    if (body.is_object() && body.contains("after") && body["after"].is_number_unsigned())
      after = body["after"].get<std::uint64_t>();
    // Well within the connection's read time-out, so the page polls again before it.
    respond(fd, 200, "application/json", to_json_text(host.events.after(after, std::chrono::seconds(5))));
    return;
  }
  if (req.method != "GET") {
    respond(fd, 400, "text/plain", "bad request");
    return;
  }
  std::string path = req.path.substr(0, req.path.find_first_of("?#"));
  if (path == kBridgePath) {
    respond(fd, 200, "text/javascript", bridge_script(token));
    return;
  }
  auto doc = lookup_embedded_doc(path);
  if (!doc) {
    respond(fd, 404, "text/plain", "not found");
    return;
  }
  auto content = decompress_doc(*doc);
  if (!content) {
    respond(fd, 404, "text/plain", "not found");
    return;
  }
  std::string_view type = content_type_for(doc->path);
  if (type == "text/html") {
    std::string script = "<script src=\"" + std::string(kBridgePath) + "\"></script>";
    respond(fd, 200, "text/html; charset=utf-8", with_page_settings(std::move(*content), maker_host, script),
            content_security_policy(maker_host));
  } else {
    respond(fd, 200, type, *content);
  }
}

}  // namespace

int serve_http(Host& host, int port, const std::string& maker_host) {
  int server = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(server, 64) != 0) {
    std::cerr << "cannot listen on 127.0.0.1:" << port << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  int actual = ntohs(addr.sin_port);

  unsigned char raw[16];
  randombytes_buf(raw, sizeof raw);
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  std::string token(hex);

  std::cout << "listening http://127.0.0.1:" << actual << "/" << std::endl;
  std::mutex mutex;
  std::condition_variable slot_freed;
  int open_connections = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      slot_freed.wait(lock, [&] { return open_connections < kMaxConnections; });
    }
    int fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors or memory: trying again at once would only spin. Give the
      // open connections time to end.
      if (errno != EINTR && errno != ECONNABORTED) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    timeval read_timeout{kReadTimeoutSeconds, 0}, send_timeout{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &read_timeout, sizeof read_timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
    auto release = [&] {
      std::lock_guard<std::mutex> lock(mutex);
      --open_connections;
      slot_freed.notify_one();
    };
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++open_connections;
    }
    try {
      std::thread([&, fd, release] {
        handle(host, fd, token, actual, maker_host);
        close(fd);
        release();
      }).detach();
    } catch (const std::system_error&) {  // no thread to be had: drop this one
      close(fd);
      release();
    }
  }
}

}  // namespace sorvane::devhost
