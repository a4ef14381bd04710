/*
 * Implements the IPv4 lookup and the non-blocking TCP client declared in TcpStream.h. A
 * THostLookup takes a dotted address at once, or hands the name to a detached thread that writes
 * the answer into a mutex-guarded Shared block, which Poll reads with a bounded wait. A TTcpStream
 * is driven as Create, optionally Bind, SetRemote, BeginConnect, then PollConnect until it gives
 * 1. After that, Send drains SendBuffer, and WaitReadable with Receive fills RecvBuffer or feeds
 * Sink. Every wait goes through PollOne, and errors found by Receive or State go through Fail,
 * which closes the descriptor so that later calls return early.
 */
#include "platform/core/TcpStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// poll() on one descriptor, restarted after signals with the time left.
int PollOne(int fd, short events, int timeoutMs, short* revents) {
  // With one descriptor, r is 0 on time-out, 1 when an event is set, or negative on error.
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;  // a signal: try again (the limit restarts, rare)
    if (revents) *revents = p.revents;
    return r;
  }
}

}  // namespace

namespace {

// A dotted IPv4 address: true, and its value in host byte order.
bool ParseDotted(const std::string& host, uint32_t* address) {
  in_addr dotted{};
  // inet_pton accepts only the full four-part dotted form, so a name goes to the resolver; s_addr
  // arrives in network order, hence ntohl.
  if (inet_pton(AF_INET, host.c_str(), &dotted) != 1) return false;
  *address = ntohl(dotted.s_addr);
  return true;
}

}  // namespace

// The owner and the lookup thread share this block and touch its fields only under the mutex; done
// turns true once, after address is set.
struct THostLookup::Shared {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  uint32_t address = 0;
};

THostLookup::THostLookup(const std::string& host) {
  // An empty host or a dotted address needs no thread. An empty host leaves address_ at 0, the
  // failed answer, shared_ stays null, and Poll returns true at once.
  if (host.empty() || ParseDotted(host, &address_)) {
    done_ = true;
    return;
  }
  shared_ = std::make_shared<Shared>();
  try {
    // The thread holds its own reference: a lookup given up finishes into it.
    std::thread([shared = shared_, host] {
      const uint32_t address = ResolveHostIPv4(host);
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->address = address;
        shared->done = true;
      }
      shared->answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws std::system_error when it cannot start a thread; the object then reports
    // a finished lookup with address 0, and Poll never touches shared_.
    done_ = true;  // no thread to be had: the lookup failed
    address_ = 0;
    shared_.reset();
  }
}

THostLookup::~THostLookup() = default;

bool THostLookup::Poll(int waitMs) {
  if (done_) return true;
  // done_ is still false only when the constructor started the thread, so shared_ is set here. A
  // negative waitMs becomes 0, a plain check, and the predicate also catches a notify sent before
  // this wait began.
  std::unique_lock<std::mutex> lock(shared_->mutex);
  if (!shared_->answered.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)),
                                  [this] { return shared_->done; }))
    return false;
  done_ = true;
  address_ = shared_->address;
  return true;
}

uint32_t ResolveHostIPv4(const std::string& host) {
  if (host.empty()) return 0;
  uint32_t dotted = 0;
  if (ParseDotted(host, &dotted)) return dotted;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return 0;
  uint32_t address = 0;
  // Any getaddrinfo error or an empty list gives 0; otherwise the first IPv4 entry is taken and
  // the list is freed on this path.
  for (const addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr) {
      address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
      break;
    }
  }
  freeaddrinfo(list);
  return address;
}

bool TTcpStream::Create() {
  Close();
  failed_ = false;
  // The socket is non-blocking from the start, so connect, send and recv return at once and poll
  // does all the waiting.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  const int size = 65535;
  if (setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) != 0 ||
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) {
    Close();
    return false;
  }
  return true;
}

bool TTcpStream::Bind(uint16_t localPort) {
  if (fd_ < 0) return false;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(localPort);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  return bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

void TTcpStream::SetRemote(uint32_t address, uint16_t port) {
  remoteAddress_ = address;
  remotePort_ = port;
}

int TTcpStream::BeginConnect() {
  if (fd_ < 0) return -1;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(remotePort_);
  remote.sin_addr.s_addr = htonl(remoteAddress_);
  // EINPROGRESS, or EINTR, which POSIX says still lets the attempt go on, means the handshake
  // continues in the background for PollConnect to finish.
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) return 1;
  return (errno == EINPROGRESS || errno == EINTR) ? 0 : -1;
}

int TTcpStream::PollConnect(int waitMs) {
  if (fd_ < 0) return -1;
  short revents = 0;
  // The socket becomes writable when the handshake ends either way, so SO_ERROR tells the two
  // apart: a refused connection polls writable and yields -1 here.
  const int r = PollOne(fd_, POLLOUT, waitMs, &revents);
  if (r < 0) return -1;
  if (r == 0) return 0;
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return -1;
  return 1;
}

void TTcpStream::WriteLine(std::string_view text) {
  SendBuffer.append(text);
  SendBuffer.append("\r\n");
}

size_t TTcpStream::Send(int waitMs) {
  if (fd_ < 0 || SendBuffer.empty()) return 0;
  short revents = 0;
  if (PollOne(fd_, POLLOUT, waitMs, &revents) <= 0 || !(revents & POLLOUT)) return 0;
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A short send removes only what was
  // taken: 10 of 25 buffered bytes sent leaves 15 for the next call.
  const ssize_t n = send(fd_, SendBuffer.data(), SendBuffer.size(), MSG_NOSIGNAL);
  if (n <= 0) return 0;
  SendBuffer.erase(0, static_cast<size_t>(n));
  return static_cast<size_t>(n);
}

int TTcpStream::WaitReadable(int timeoutMs) {
  if (fd_ < 0) return -1;
  short revents = 0;
  const int r = PollOne(fd_, POLLIN, timeoutMs, &revents);
  if (r < 0) return -1;
  if (r == 0) return 0;
  // Error flags count only when there is no POLLIN, so data still readable is reported first;
  // POLLHUP alone gives 1 and recv then sees the end.
  if ((revents & (POLLERR | POLLNVAL)) && !(revents & POLLIN)) return -1;
  return 1;
}

size_t TTcpStream::Receive(size_t limit, int budgetMs) {
  if (fd_ < 0) return 0;
  // Each read goes straight into the buffer's free room; the buffer grows
  // (geometrically) only when a reservation made for the body is used up.
  constexpr size_t kReadSize = 256 * 1024;
  // The budget is checked only after a successful read, so each call with a non-zero limit tries
  // at least one recv.
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::milliseconds(budgetMs);
  size_t added = 0;
  while (added < limit) {
    // A limit of 300000 gives a first read of up to 262144 bytes and at most 37856 after it.
    const size_t want = std::min(kReadSize, limit - added);
    if (Sink) {
      if (chunk_.size() < kReadSize) chunk_.resize(kReadSize);
      const ssize_t n = recv(fd_, chunk_.data(), want, MSG_DONTWAIT);
      if (n > 0) {
        if (!Sink(chunk_.data(), static_cast<size_t>(n))) {
          Fail();
          break;
        }
        sunk_ += static_cast<size_t>(n);
        added += static_cast<size_t>(n);
        if (std::chrono::steady_clock::now() - start >= budget) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail();
      break;
    }
    const size_t old = RecvBuffer.size();
    // A short capacity at least doubles: with 1 MiB capacity, 900 KiB used and 256 KiB wanted, the
    // buffer grows to 2 MiB.
    if (RecvBuffer.capacity() - old < want)
      RecvBuffer.reserve(std::max(old + want, RecvBuffer.capacity() * 2));
    // Resizing before recv gives it storage to write into without zeroing it. The second resize
    // keeps only what arrived, so a failed read leaves the buffer unchanged.
    RecvBuffer.resize(old + want);
    const ssize_t n = recv(fd_, RecvBuffer.data() + old, want, MSG_DONTWAIT);
    RecvBuffer.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n > 0) {
      added += static_cast<size_t>(n);
      if (std::chrono::steady_clock::now() - start >= budget) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail();
    break;  // nothing more waiting, the peer's end, or an error
  }
  return added;
}

int TTcpStream::State() {
  if (fd_ < 0) return -1;
  short revents = 0;
  const int r = PollOne(fd_, POLLIN, 0, &revents);
  if (r < 0) {
    Fail();
    return -1;
  }
  if (r == 0) return 1;  // connected, nothing new
  uint8_t byte;
  // MSG_PEEK leaves the byte for Receive, and only a zero-byte peek, the orderly end with nothing
  // left, closes the socket.
  const ssize_t n = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return 1;  // data waiting
  if (n == 0) {         // the peer has closed and everything was read
    Close();
    return 0;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 1;
  Fail();
  return -1;
}

// failed_ outlives Close, so Failed tells an error from the peer's end; only Create clears it.
void TTcpStream::Fail() {
  failed_ = true;
  Close();
}

void TTcpStream::Close() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  fd_ = -1;
}

void TTcpStream::DiscardBuffers() {
  Sink = nullptr;
  sunk_ = 0;
  chunk_ = {};
  RecvBuffer.clear();
  RecvBuffer.shrink_to_fit();
  SendBuffer.clear();
}
