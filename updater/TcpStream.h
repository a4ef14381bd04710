// The updater's networking layer: IPv4 host lookup and a TCP client stream
// over POSIX sockets with a receive buffer and a send buffer. The socket is
// non-blocking; every wait is a poll with a time limit, so nothing here spins
// and nothing waits longer than the limit it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The first IPv4 address of the name (a dotted address gives itself), in host
// byte order; 0 when the lookup fails.
uint32_t ResolveHostIPv4(const std::string& host);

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
  void SetTimeouts(int receiveMs, int sendMs, int acceptMs);
  // Connects to the remote address, waiting at most `timeoutMs`.
  bool Connect(int timeoutMs);

  // Appends the text's bytes, then CR LF, to the send buffer.
  void WriteLine(std::string_view text);
  // Waits up to the send time-out until the socket accepts data, sends what
  // it takes and removes it from the send buffer; the number of bytes sent.
  size_t Send();

  // Bytes waiting in the socket; -1 after an error or without a socket.
  int64_t Available();
  // 1 readable (data or the peer's end), 0 time-out, -1 error or no socket.
  int WaitReadable(int timeoutMs);
  // Waits up to the receive time-out for data, then appends the waiting
  // bytes (at most `limit` of them) to the receive buffer; the count added.
  size_t Receive(size_t limit = SIZE_MAX);
  // 1 while connected or while received data are waiting; when the peer has
  // closed and nothing is waiting the socket is closed and 0 is given; -1
  // after an error (the socket is closed then too) or without a socket.
  int State();
  bool Failed() const { return failed_; }  // the connection ended by an error

  bool Eof() const { return RecvBuffer.empty(); }
  // Takes one complete line (up to and including LF) from the front of the
  // receive buffer, without the LF and a CR before it. False when the buffer
  // holds no complete line; the bytes then stay where they are.
  bool TakeLine(std::string& line);

  void Close();  // shuts the socket down; closing again does nothing
  void DiscardBuffers();
  size_t RecvSize() const { return RecvBuffer.size(); }

  std::vector<uint8_t> RecvBuffer;
  std::string SendBuffer;

 private:
  void Fail();

  int fd_ = -1;
  bool failed_ = false;
  uint32_t remoteAddress_ = 0;
  uint16_t remotePort_ = 0;
  int receiveTimeoutMs_ = 5000;
  int sendTimeoutMs_ = 5000;
};
