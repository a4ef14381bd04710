// The updater's networking layer: IPv4 host lookup (on a worker thread, so
// that its caller keeps serving its window) and a TCP client stream over
// POSIX sockets with a receive buffer and a send buffer. The socket is
// non-blocking; every wait is a poll with a time limit, so nothing here spins
// and nothing waits longer than the limit it was given. The caller chooses
// the limits, so it can wait in short slices and serve its window between
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An allocator whose resize leaves new bytes uninitialised: the receive
// buffer is grown and then filled by recv() directly.
template <typename T>
struct UninitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using ByteBuffer = std::vector<uint8_t, UninitAllocator<uint8_t>>;

// The first IPv4 address of the name (a dotted address gives itself), in host
// byte order; 0 when the lookup fails. Blocks until the system's resolver
// answers.
uint32_t ResolveHostIPv4(const std::string& host);

// One host lookup as ResolveHostIPv4 does it, run on a thread of its own
// (a dotted address is taken at once). The owner polls it between the waits
// of its own loop. The system's resolver cannot be interrupted: a lookup
// given up (the object destroyed before the answer) goes on on its thread,
// which then ends by itself and touches nothing but its own state.
class THostLookup {
 public:
  explicit THostLookup(const std::string& host);
  ~THostLookup();
  THostLookup(const THostLookup&) = delete;
  THostLookup& operator=(const THostLookup&) = delete;

  // Waits at most `waitMs` for the answer: true once it is there (then
  // Address() holds it).
  bool Poll(int waitMs);
  // The first IPv4 address in host byte order, 0 when the lookup failed;
  // only meaningful after Poll gave true.
  uint32_t Address() const { return address_; }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  bool done_ = false;
  uint32_t address_ = 0;
};

class TTcpStream {
 public:
  TTcpStream() = default;
  ~TTcpStream() { Close(); }
  TTcpStream(const TTcpStream&) = delete;
  TTcpStream& operator=(const TTcpStream&) = delete;

  // A TCP socket with 65535-byte send and receive buffers; false on failure.
  bool Create();
  bool Bind(uint16_t localPort);  // 0: any port
  void SetRemote(uint32_t address, uint16_t port);
  // Starts a connection to the remote address without waiting: 1
  // connected, 0 under way (see PollConnect), -1 failed.
  int BeginConnect();
  // Waits at most `waitMs` for a connection under way: 1 connected, 0 still
  // under way, -1 failed.
  int PollConnect(int waitMs);

  // Appends the text's bytes, then CR LF, to the send buffer.
  void WriteLine(std::string_view text);
  // Waits at most `waitMs` until the socket accepts data, sends what it
  // takes and removes it from the send buffer; the number of bytes sent.
  size_t Send(int waitMs);

  // 1 readable (data or the peer's end), 0 time-out, -1 error or no socket.
  int WaitReadable(int timeoutMs);
  // Appends the bytes waiting in the socket, at most `limit` of them, to the
  // receive buffer, straight from the socket; reads until nothing is waiting
  // or `budgetMs` have passed, without waiting for more. The count added.
  size_t Receive(size_t limit, int budgetMs);
  // Room for `bytes` in the receive buffer, taken once.
  void Reserve(size_t bytes) { RecvBuffer.reserve(bytes); }
  // 1 while connected or while received data are waiting; when the peer has
  // closed and nothing is waiting the socket is closed and 0 is given; -1
  // after an error (the socket is closed then too) or without a socket.
  int State();
  bool Failed() const { return failed_; }  // the connection ended by an error

  bool Eof() const { return RecvBuffer.empty(); }

  // When set, Receive hands the bytes to the sink (from one small buffer)
  // instead of keeping them; a false answer fails the stream. RecvSize then
  // counts them too.
  std::function<bool(const uint8_t*, size_t)> Sink;
  void AddSunk(size_t bytes) { sunk_ += bytes; }

  void Close();  // shuts the socket down; closing again does nothing
  void DiscardBuffers();
  size_t RecvSize() const { return RecvBuffer.size() + sunk_; }

  ByteBuffer RecvBuffer;
  std::string SendBuffer;

 private:
  void Fail();

  int fd_ = -1;
  bool failed_ = false;
  size_t sunk_ = 0;
  std::vector<uint8_t> chunk_;  // the sink's buffer
  uint32_t remoteAddress_ = 0;
  uint16_t remotePort_ = 0;
};
