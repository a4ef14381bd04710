// THTTP: one HTTP/1.1 GET of one file from the update server. Load sends the
// request and reads the response header block; the owner then polls Update
// once per timer tick until the body is complete. The body accumulates in the
// stream's receive buffer, which the owner reads when the transfer is done.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/TcpStream.h"

// The response header block, read from the front of a receive buffer: the
// status line, then header lines up to the empty line. Interim answers (a 1xx
// status other than 101, such as "100 Continue" or "103 Early Hints") with
// their header lines are skipped; they count against the block's limits. A pure function of the
// bytes it is given; it keeps what it learnt between calls, so the block may
// arrive in any number of parts.
class THttpHeader {
 public:
  explicit THttpHeader(uint8_t typ) : typ_(typ) {}

  // Takes the complete lines at the front of `buffer`. 0: the block goes on
  // (an incomplete line stays in the buffer); HTTP_LOADED: the block ended,
  // and the buffer holds only body bytes, cut at the length; else a failure
  // code of THTTP::Load. Between two calls the caller only appends to the
  // buffer: the incomplete line left there is not searched again, so a line
  // arriving in many small parts costs what it costs in one.
  int32_t Take(ByteBuffer& buffer);

  int32_t FSize = 0;       // the body length from "Content-Length"; 0 until one is read
  bool HasLength = false;  // a usable "Content-Length" was read
  size_t Bytes = 0;        // bytes of the block taken so far, line ends included
  size_t Searched = 0;     // bytes the search for line ends has looked at, over all calls

  static constexpr size_t kMaxHeaderBytes = 64 * 1024;  // the whole block
  static constexpr int64_t kMaxTextBytes = 64 * 1024;
  static constexpr int64_t kMaxPackageBytes = 256 * 1024 * 1024;
  static int64_t MaxBody(uint8_t typ) { return typ == 1 ? kMaxPackageBytes : kMaxTextBytes; }

 private:
  int32_t Line(std::string_view line, ByteBuffer& buffer, size_t bodyStart);
  uint8_t typ_;
  size_t searchedTail_ = 0;  // the bytes at the buffer's front already known to hold no line end
  bool statusRead_ = false;
  bool interim_ = false;  // inside the header lines of an interim (1xx) answer
  bool tooLarge_ = false;
  bool lengthSeen_ = false;  // a "Content-Length" line was read, usable or not
  std::string firstLength_;  // the value of the first one, trimmed
};

class THTTP {
 public:
  TTcpStream Stream;
  std::string URL;    // set by the owner before Load
  std::string Host;   // from ParseURL
  std::string Path;   // from ParseURL
  int32_t FSize = 0;  // the body length from "Content-Length"; 0 until one is read
  uint8_t Typ = 0;    // 0 a text transfer (a version number), 1 a binary one (a package)

  // Called between the short waits of Load (at least every kSliceMs), the
  // name lookup's included, so the owner can serve its window; false stops
  // the request (HTTP_CANCELLED).
  std::function<bool()> KeepWaiting;

  // When set before Load, the body is handed to it as it arrives (a package
  // streamed to its file) instead of being held in the receive buffer.
  std::function<bool(const uint8_t*, size_t)> BodySink;

  // Splits URL into Host and Path; an empty URL changes nothing.
  void ParseURL();
  // 1 when the header block has been read (the body so far is in the receive
  // buffer), else a negative code. Waits in slices of at most kSliceMs and
  // calls KeepWaiting between them; the name lookup and the connect together,
  // the first answer, every later byte and the whole header block each have a
  // time limit.
  int32_t Load();
  // One poll: 0 nothing new, 1 bytes were received, 2 the body is complete,
  // 255 the body cannot complete (closed early, failed, idle, too large).
  // Reads what is waiting for at most kTickBudgetMs, never waiting for more.
  uint8_t Update();

  bool HasLength = false;  // a usable "Content-Length" was read

  // The port every request goes to; tests point it at a server of their own.
  static uint16_t Port;
  // How long a started transfer may receive nothing before it counts as failed.
  static int IdleTimeoutMs;
  // How long the whole response header block may take.
  static int HeaderTimeoutMs;
  // How long the name lookup and the connection attempt may take together.
  static int ConnectTimeoutMs;

  // Limits of a response.
  static constexpr int kReceiveTimeoutMs = 5000;  // the answer, and each part of the header block
  static constexpr int kSendTimeoutMs = 5000;
  static constexpr int kSliceMs = 10;       // the longest single wait of Load
  static constexpr int kTickBudgetMs = 10;  // the longest reading of one Update
  static constexpr size_t kMaxHeaderBytes = THttpHeader::kMaxHeaderBytes;
  static constexpr int64_t kMaxTextBytes = THttpHeader::kMaxTextBytes;
  static constexpr int64_t kMaxPackageBytes = THttpHeader::kMaxPackageBytes;

 private:
  int64_t MaxBody() const { return THttpHeader::MaxBody(Typ); }
  bool Wait();  // KeepWaiting, or true without one
  // The steps of Load, in order; each gives 0 when done, else Load's failure
  // code. The lookup and the connection attempt end at `connectEnd`.
  int32_t LookUpHost(int64_t connectEnd, uint32_t* address);
  int32_t Connect(int64_t connectEnd);
  int32_t SendRequest();      // the fixed request, sent for at most kSendTimeoutMs
  int32_t ReadHeaderBlock();  // the response header block, within its limits
  int32_t StartBody();        // the bytes that came with the headers, and the body's room
  bool failed_ = false;
  int64_t lastActivity_ = 0;
};

// Results of THTTP::Load.
enum : int32_t {
  HTTP_LOADED = 1,
  HTTP_LOOKUP_FAILED = -1,  // no usable host name, the lookup failed or it took too long
  HTTP_SOCKET_FAILED = -2,
  HTTP_BIND_FAILED = -3,
  HTTP_CONNECT_FAILED = -4,
  HTTP_NO_ANSWER = -5,  // nothing arrived within the receive time-out; the stream is closed
  HTTP_SOCKET_ERROR = -6,
  HTTP_NO_LENGTH = -7,         // a binary transfer without a usable "Content-Length"
  HTTP_NOT_OK = -8,            // the status of the answer is not 200
  HTTP_BAD_ENCODING = -9,      // a transfer coding (such as chunked) that is not supported
  HTTP_CLOSED_EARLY = -10,     // the connection ended before the end of the header block
  HTTP_TOO_LARGE = -11,        // the announced body exceeds the limit of its kind
  HTTP_HEADER_TOO_LONG = -12,  // the header block exceeds kMaxHeaderBytes
  HTTP_HEADER_TIMEOUT = -13,   // the header block took longer than HeaderTimeoutMs
  HTTP_CANCELLED = -14,        // KeepWaiting said stop (the program is ending)
  HTTP_BAD_LENGTH = -15,       // "Content-Length" lines with different values
};

// A host name the updater sends requests to: letters, digits, "." and "-".
bool IsValidHostName(std::string_view host);
