/*
 * Wraps a loopback listening socket, one serving thread and a stop pipe, so that test servers can
 * block in poll and still end promptly. Each wait here polls the pipe's read end alongside its own
 * socket, and the destructor writes to the pipe, so every wait then returns at once and the thread
 * can be joined. A process-wide counter tracks threads started and not yet joined.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

// Incremented by Start and decremented after each join; read through Threads().
std::atomic<int> g_threads{0};

// Port 0 lets the kernel pick a free port, which getsockname reads back into `*port`.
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

}  // namespace

LoopbackServer::LoopbackServer() {
  listen_ = ListenLoopback(&port_);
  if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

// The byte is never read, so the pipe stays readable and both the thread's current wait and every
// later one end. Joining first would hang a thread blocked in Accept(-1).
LoopbackServer::~LoopbackServer() {
  if (write(stop_[1], "x", 1) < 0) {
  }
  if (thread_.joinable()) {
    thread_.join();
    --g_threads;
  }
  close(listen_);
  close(stop_[0]);
  close(stop_[1]);
}

void LoopbackServer::Start(std::function<void()> serve) {
  ++g_threads;
  thread_ = std::thread(std::move(serve));
}

int LoopbackServer::Threads() {
  return g_threads;
}

int LoopbackServer::Accept(int timeoutMs) {
  pollfd p[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  const int ready = poll(p, 2, timeoutMs);
  if (ready < 0) return errno == EINTR ? -1 : -2;
  // Stop wins over a pending connection: with both ready, -2 comes back.
  if (p[1].revents) return -2;
  if (ready == 0 || !(p[0].revents & POLLIN)) return -1;
  const int conn = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn < 0 ? -1 : conn;
}

bool LoopbackServer::WaitFor(int conn, short events, int timeoutMs) {
  pollfd q[2] = {{conn, events, 0}, {stop_[0], POLLIN, 0}};
  return poll(q, 2, timeoutMs) > 0 && !q[1].revents && (q[0].revents & events);
}

bool LoopbackServer::ReadRequestHead(int conn, std::string* request) {
  char buf[4096];
  // One read can pass the cap: at 65000 bytes, a 4096-byte read gives 69096, and the loop ends
  // returning true without an empty line.
  while (request->find("\r\n\r\n") == std::string::npos && request->size() < 65536) {
    if (!WaitFor(conn, POLLIN)) return false;
    const ssize_t n = recv(conn, buf, sizeof buf, 0);
    if (n <= 0) return false;
    request->append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool LoopbackServer::SendWhole(int conn, std::string_view data) {
  size_t sent = 0;
  while (sent < data.size()) {
    if (!WaitFor(conn, POLLOUT)) return false;
    const ssize_t n =
        send(conn, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LoopbackServer::Pause(int ms) {
  pollfd s{stop_[0], POLLIN, 0};
  return poll(&s, 1, ms) <= 0;
}
