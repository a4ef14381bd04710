#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include "updater/GetFile.h"
#include "updater/UpdaterGlobals.h"

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int RunProgram(const std::vector<std::string>& argv, const fs::path& dir) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zipOpen failed");
  for (const auto& e : entries) {
    zip_fileinfo info{};
    const int method = e.Stored ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4_64(zip, e.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0) != ZIP_OK)
      throw std::runtime_error("zipOpenNewFileInZip failed");
    if (!e.Data.empty())
      zipWriteInFileInZip(zip, e.Data.data(), static_cast<unsigned>(e.Data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

bool TScriptedUi::MessageBox(std::string_view title, std::string_view text, bool question,
                             bool serious) {
  Boxes.push_back(Box{std::string(title), std::string(text), question, serious});
  for (int i = 0; i < TicksInsideBox && Timer; ++i) Tick();
  if (!question) return true;
  if (Answers.empty()) return true;
  const bool a = Answers.front();
  Answers.pop_front();
  return a;
}

bool TScriptedUi::Asked(std::string_view text) const {
  return std::any_of(Boxes.begin(), Boxes.end(), [&](const Box& b) { return b.Text == text; });
}

void TScriptedUi::Tick() {
  TUpdaterEvent e;
  e.Type = UpdaterEventType::Timer;
  if (Hook) Hook(e);
}

void TScriptedUi::RunTicks(int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  auto running = [] {
    return std::any_of(ActiveTransfers.begin(), ActiveTransfers.end(),
                       [](const TGetFile* t) { return t->State == 1; });
  };
  while (Timer && !Ended && running() && std::chrono::steady_clock::now() < end) {
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

namespace {

int ListenLoopback(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0)
    throw std::runtime_error("can't listen on loopback");
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

std::mutex g_mutex;
std::condition_variable g_cv;

}  // namespace

RawServer::RawServer(std::vector<std::string> parts, bool keepOpen, int pauseMs, bool gated) {
  listen_ = ListenLoopback(&port_);
  if (pipe(stop_) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this, parts = std::move(parts), keepOpen, pauseMs, gated] {
    pollfd p[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    int conn = -1;
    if (poll(p, 2, 5000) > 0 && (p[0].revents & POLLIN)) conn = accept(listen_, nullptr, nullptr);
    std::string request;
    if (conn >= 0) {
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q[2] = {{conn, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(q, 2, 5000) <= 0 || !(q[0].revents & POLLIN)) break;
        const ssize_t n = recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
    }
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      request_ = request;
      done_ = true;
    }
    g_cv.notify_all();
    if (conn >= 0) {
      bool stopped = false;
      for (size_t i = 0; i < parts.size() && !stopped; ++i) {
        if (i > 0 && gated) {
          std::unique_lock<std::mutex> lock(g_mutex);
          g_cv.wait_for(lock, std::chrono::seconds(10),
                        [this, i] { return released_ >= static_cast<int>(i); });
        } else if (i > 0 && pauseMs > 0) {
          pollfd s{stop_[0], POLLIN, 0};
          if (poll(&s, 1, pauseMs) > 0) break;  // the test is over
        }
        // Sends the part whole, unless the client has gone or the test is over.
        size_t sent = 0;
        while (sent < parts[i].size()) {
          pollfd q[2] = {{conn, POLLOUT, 0}, {stop_[0], POLLIN, 0}};
          if (poll(q, 2, 5000) <= 0 || (q[1].revents & POLLIN) || !(q[0].revents & POLLOUT)) {
            stopped = true;
            break;
          }
          const ssize_t n = send(conn, parts[i].data() + sent, parts[i].size() - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          if (n <= 0) {
            stopped = true;
            break;
          }
          sent += static_cast<size_t>(n);
        }
      }
      if (keepOpen && !stopped) {
        pollfd s{stop_[0], POLLIN, 0};
        poll(&s, 1, 10000);
      }
      close(conn);
    }
  });
}

RawServer::~RawServer() {
  if (write(stop_[1], "x", 1) < 0) {
  }
  thread_.join();
  close(listen_);
  close(stop_[0]);
  close(stop_[1]);
}

void RawServer::Release() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++released_;
  }
  g_cv.notify_all();
}

std::string RawServer::Request() {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_cv.wait_for(lock, std::chrono::seconds(10), [this] { return done_; });
  return request_;
}

HttpServerProcess::HttpServerProcess(const fs::path& root) {
  // The server also ends when its standard input closes, so a test process
  // that dies leaves no server behind.
  static const char* const kScript =
      "import functools, http.server, os, sys, threading\n"
      "class H(http.server.SimpleHTTPRequestHandler):\n"
      "    def log_message(self, *a): pass\n"
      "threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()\n"
      "h = functools.partial(H, directory=sys.argv[1])\n"
      "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), h)\n"
      "print(s.server_address[1], flush=True)\n"
      "s.serve_forever()\n";
  int out[2], in[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("python3", "python3", "-c", kScript, root.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(in[0]);
  stdin_ = in[1];
  std::string line;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buf[64];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  port_ = static_cast<uint16_t>(std::atoi(line.c_str()));
}

HttpServerProcess::~HttpServerProcess() {
  if (stdin_ >= 0) close(stdin_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

uint16_t UnusedPort() {
  uint16_t port = 0;
  const int fd = ListenLoopback(&port);
  close(fd);  // nothing listens there any more
  return port;
}
