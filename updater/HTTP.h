// THTTP: one HTTP/1.1 GET of one file from the update server. Load sends the
// request and reads the response header block; the owner then polls Update
// once per timer tick until the body is complete. The body accumulates in the
// stream's receive buffer, which the owner reads when the transfer is done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "TcpStream.h"

class THTTP {
 public:
  TTcpStream Stream;
  std::string URL;    // set by the owner before Load
  std::string Host;   // from ParseURL
  std::string Path;   // from ParseURL
  int32_t FSize = 0;  // the body length from "Content-Length"; 0 until one is read
  uint8_t Typ = 0;    // 0 a text transfer (a version number), 1 a binary one (a package)

  // Splits URL into Host and Path; an empty URL changes nothing.
  void ParseURL();
  // 1 when the header block has been read (the body so far is in the receive
  // buffer), else a negative code; blocks, each wait within its time limit.
  int32_t Load();
  // One poll: 0 nothing new, 1 bytes were received, 2 the body is complete,
  // 255 the body cannot complete (closed early, failed, idle, too large).
  uint8_t Update();

  bool HasLength = false;  // a usable "Content-Length" was read

  // The port every request goes to; tests point it at a server of their own.
  static uint16_t Port;
  // How long a started transfer may receive nothing before it counts as failed.
  static int IdleTimeoutMs;

  // Limits of a response.
  static constexpr int kConnectTimeoutMs = 10000;
  static constexpr int kReceiveTimeoutMs = 5000;
  static constexpr int kSendTimeoutMs = 5000;
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;
  static constexpr int64_t kMaxTextBytes = 64 * 1024;
  static constexpr int64_t kMaxPackageBytes = 256 * 1024 * 1024;

 private:
  int64_t MaxBody() const { return Typ == 1 ? kMaxPackageBytes : kMaxTextBytes; }
  bool failed_ = false;
  int64_t lastActivity_ = 0;
};

// Results of THTTP::Load.
enum : int32_t {
  HTTP_LOADED = 1,
  HTTP_LOOKUP_FAILED = -1,  // no usable host name or the lookup failed
  HTTP_SOCKET_FAILED = -2,
  HTTP_BIND_FAILED = -3,
  HTTP_CONNECT_FAILED = -4,
  HTTP_NO_ANSWER = -5,  // nothing arrived within the receive time-out; the stream is closed
  HTTP_SOCKET_ERROR = -6,
  HTTP_NO_LENGTH = -7,      // a binary transfer without a usable "Content-Length"
  HTTP_NOT_OK = -8,         // the status of the answer is not 200
  HTTP_BAD_ENCODING = -9,   // a transfer coding (such as chunked) that is not supported
  HTTP_CLOSED_EARLY = -10,  // the connection ended before the end of the header block
  HTTP_TOO_LARGE = -11,     // the announced body exceeds the limit of its kind
  HTTP_HEADER_TOO_LONG = -12,
};

// A host name the updater sends requests to: letters, digits, "." and "-".
bool IsValidHostName(std::string_view host);
