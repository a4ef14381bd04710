/*
 * Gives the updater tests file and process helpers, minizip archive writing, a scripted window
 * layer that records calls and feeds timer ticks to the hook, two loopback servers and
 * child-process runners. RawServer and HttpFileServer each run their loop on a LoopbackServer
 * thread and hand results to the test thread under a mutex; all RawServers share one mutex and
 * condition variable. RunWithPrivateMounts forks through RunInChild after waiting for stray
 * threads to end, and UseSilentNameServer runs inside its body, where its bind mount stays
 * private.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

#include "updater/GetFile.h"
#include "updater/UpdaterGlobals.h"

// A file that can't be opened gives an empty string.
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
    // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
    // buffers. A program that itself exits with 127 is indistinguishable from a failed chdir or
    // exec.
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
    // Method 0 stores the bytes as they are; -MAX_WBITS asks for raw deflate, the form that ZIP
    // entries hold.
    const int method = e.Stored ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4_64(zip, e.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0) != ZIP_OK)
      throw std::runtime_error("zipOpenNewFileInZip failed");
    // An empty entry, such as a folder, is opened and closed with no data.
    if (!e.Data.empty())
      zipWriteInFileInZip(zip, e.Data.data(), static_cast<unsigned>(e.Data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

bool TScriptedUi::MessageBox(std::string_view title, std::string_view text, bool question,
                             bool serious) {
  Boxes.push_back(Box{std::string(title), std::string(text), question, serious});
  // The timer is rechecked before each tick, so a hook that stops it cuts the ticks short: with
  // TicksInsideBox 3 and a stop on the second tick, two ticks arrive.
  for (int i = 0; i < TicksInsideBox && Timer; ++i) Tick();
  // A plain message takes no answer from the script; a question asked with an empty script counts
  // as OK.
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
  // Any transfer with State 1 keeps the ticks going.
  auto running = [] {
    return std::any_of(Transfers.ActiveTransfers.begin(), Transfers.ActiveTransfers.end(),
                       [](const TGetFile* t) { return t->State == 1; });
  };
  // The loop ends at the first of these: the timer stopped, the program ended, no such transfer,
  // or time up. The check comes before the first tick, so none is sent when it already fails.
  while (Timer && !Ended && running() && std::chrono::steady_clock::now() < end) {
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

namespace {

// Shared by every RawServer, so any Release wakes all waiting servers, and each checks its own
// counter through the predicate.
std::mutex g_mutex;
std::condition_variable g_cv;

// The threads of the process now running, this one included.
int RunningThreads() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

}  // namespace

RawServer::RawServer(std::vector<std::string> parts, bool keepOpen, int pauseMs, bool gated) {
  server_.Start([this, parts = std::move(parts), keepOpen, pauseMs, gated] {
    // The request is recorded and done_ set even when no connection came or the read failed, so
    // Request() does not wait out its time for nothing.
    const int conn = server_.Accept(30000);
    std::string request;
    if (conn >= 0) server_.ReadRequestHead(conn, &request);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      request_ = request;
      done_ = true;
    }
    g_cv.notify_all();
    if (conn < 0) return;
    bool stopped = false;
    for (size_t i = 0; i < parts.size() && !stopped; ++i) {
      if (i > 0 && gated) {
        std::unique_lock<std::mutex> lock(g_mutex);
        // Part i waits for the i-th Release: with three parts and one Release, part 1 goes and
        // part 2 waits. After 30 s without a Release, the part goes anyway.
        g_cv.wait_for(lock, std::chrono::seconds(30),
                      [this, i] { return released_ >= static_cast<int>(i); });
      } else if (i > 0 && pauseMs > 0) {
        if (!server_.Pause(pauseMs)) break;  // the test is over
      }
      // The part goes whole, unless the client has gone or the test is over.
      stopped = !server_.SendWhole(conn, parts[i]);
    }
    // Holds the connection for up to 60 s or until the stop, so the client sees no end of data.
    if (keepOpen && !stopped) server_.Pause(60000);
    close(conn);
  });
}

void RawServer::Release() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++released_;
  }
  g_cv.notify_all();
}

bool RawServer::HasRequest() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return done_;
}

std::string RawServer::Request() {
  std::unique_lock<std::mutex> lock(g_mutex);
  // After 30 s it returns whatever request_ holds, which is empty if nothing was recorded.
  g_cv.wait_for(lock, std::chrono::seconds(30), [this] { return done_; });
  return request_;
}

HttpFileServer::HttpFileServer(fs::path root) : root_(std::move(root)) {
  server_.Start([this] {
    for (;;) {
      // -1 is retried; only -2, the stop, ends the thread.
      const int conn = server_.Accept(-1);
      if (conn == -2) return;
      if (conn < 0) continue;
      Serve(conn);
      close(conn);
    }
  });
}

std::vector<std::string> HttpFileServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpFileServer::Serve(int conn) {
  std::string request;
  if (!server_.ReadRequestHead(conn, &request)) return;
  // "GET /path HTTP/1.1"
  std::string path;
  // Only GET heads give a path: for "GET /a/b.zip HTTP/1.1", the space at 12 gives "/a/b.zip". Any
  // other head records an empty path and gets 404.
  if (request.rfind("GET /", 0) == 0) {
    const size_t end = request.find(' ', 4);
    if (end != std::string::npos) path = request.substr(4, end - 4);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(path);
  }
  std::string answer;
  std::error_code ec;
  // The leading slash is dropped because appending an absolute path would replace root_.
  const fs::path file = root_ / path.substr(path.empty() ? 0 : 1);
  // Any ".." in the path, and any error checking the file, gives 404.
  if (!path.empty() && path.find("..") == std::string::npos && fs::is_regular_file(file, ec)) {
    const std::string body = ReadFileText(file);
    answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\nConnection: close\r\n\r\n" + body;
  } else {
    answer = "HTTP/1.0 404 File not found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
  if (!server_.SendWhole(conn, answer)) return;
  // Shutting down the write side after the whole answer lets the client read to the end of data
  // before the close.
  shutdown(conn, SHUT_WR);
}

int RunInChild(const std::function<void()>& body, int timeoutSeconds) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    try {
      body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the child stopped: %s\n", e.what());
      _exit(2);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    // Polled every 5 ms so that the deadline can be checked; 0 means the child still runs, and
    // EINTR is retried.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "the child did not end within %d s\n", timeoutSeconds);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string RunWithPrivateMounts(const std::function<std::string()>& body) {
  // Only this thread goes on in the child; the stacks of the others are
  // reused there for new threads as they were. A thread still ending (a name
  // lookup that has answered) would hand its resolver state, freed by then,
  // to a lookup in the child: the fork waits for such threads to be gone.
  // The servers' threads wait in poll and never look names up.
  const auto threadsEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Only this thread and the servers' threads may remain: with two servers running, the loop waits
  // until three tasks are left.
  while (RunningThreads() > 1 + LoopbackServer::Threads()) {
    if (std::chrono::steady_clock::now() > threadsEnd)
      return "threads of earlier work are still running: " + std::to_string(RunningThreads());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The answer goes back through a pipe that the child never waits on (an
  // answer longer than the pipe holds is cut), read once the child has ended.
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
  const int status = RunInChild([&] {
    close(out[0]);
    // Non-blocking because the parent reads only after the child has ended: a write that finds the
    // pipe full fails, and the loop stops with the answer cut.
    fcntl(out[1], F_SETFL, O_NONBLOCK);
    std::string answer;
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      answer = std::string("can't make a mount namespace of its own: ") + std::strerror(errno);
    } else {
      try {
        answer = body();
      } catch (const std::exception& e) {
        answer = std::string("exception: ") + e.what();
      }
    }
    size_t at = 0;
    while (at < answer.size()) {
      const ssize_t n = write(out[1], answer.data() + at, answer.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  });
  // The parent's write end is closed first, so reading ends at end of data once the child is gone.
  close(out[1]);
  std::string answer;
  char buf[1024];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    answer.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (status == -1) return answer + "the child did not start or end";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    answer += " (the child ended abnormally: " + std::to_string(status) + ")";
  return answer;
}

std::string UseSilentNameServer() {
  std::mt19937 random(std::random_device{}());
  std::string address;
  int stub = -1;
  for (int attempt = 0; attempt < 50 && stub < 0; ++attempt) {
    address = "127.84." + std::to_string(random() % 256) + "." + std::to_string(1 + random() % 254);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(53);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    // The kernel takes queries sent to this socket, and they get no reply.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
      stub = fd;  // stays open, unread, until the child ends
    else if (fd >= 0)
      close(fd);
  }
  if (stub < 0) return std::string("can't bind the name server stub: ") + std::strerror(errno);
  std::string conf = (fs::temp_directory_path() / "kelvane-resolv-XXXXXX").string();
  const int fd = mkstemp(conf.data());
  if (fd < 0) return "can't write a resolver configuration";
  // One attempt with a 30 s time-out makes a lookup hang that long before failing.
  const std::string text = "nameserver " + address + "\noptions timeout:30 attempts:1\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  const bool mounted =
      written && mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  const int error = errno;
  unlink(conf.c_str());  // the mount keeps it
  if (!mounted)
    return std::string("can't mount the resolver configuration: ") + std::strerror(error);
  return "";
}

// The kernel picks the port; since nothing listens on it, a connection to it on loopback is
// refused.
TClosedPort::TClosedPort() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("can't bind on loopback");
  socklen_t len = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
}

TClosedPort::~TClosedPort() {
  close(fd_);
}
