// A whole answer of an update server played from a loopback thread through
// the updater's HTTP client: THTTP::Load reads the header block from the
// socket, Update the body up to its length or the server's end. The result,
// the length and the body must be what the header reader makes of the same
// bytes taken at once. Bit 0 of the first byte makes it a binary (package)
// transfer, bit 1 hands the body to a sink instead of the receive buffer;
// the second byte is the largest part the server sends at a time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "updater/HTTP.h"

namespace {

// One listening socket on 127.0.0.1 for the whole run.
int Listener() {
  static const int fd = [] {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 4) != 0)
      std::abort();
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    THTTP::Port = ntohs(a.sin_port);
    return s;
  }();
  return fd;
}

// Accepts one connection, reads the request to its empty line, sends the
// answer in parts of at most `part` bytes and closes.
void Play(const uint8_t* data, size_t size, size_t part) {
  pollfd p{Listener(), POLLIN, 0};
  if (poll(&p, 1, 10000) <= 0) return;
  const int conn = accept4(Listener(), nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) return;
  const int one = 1;
  setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string request;
  char buf[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd q{conn, POLLIN, 0};
    if (poll(&q, 1, 10000) <= 0) break;
    const ssize_t n = recv(conn, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  for (size_t at = 0; at < size;) {
    pollfd q{conn, POLLOUT, 0};
    if (poll(&q, 1, 10000) <= 0) break;
    const ssize_t n = send(conn, data + at, std::min(part, size - at), MSG_NOSIGNAL);
    if (n <= 0) break;  // the client has given up
    at += static_cast<size_t>(n);
  }
  close(conn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t typ = data[0] & 1;
  const bool sink = (data[0] & 2) != 0;
  const size_t part = data[1] == 0 ? size : data[1];
  data += 2;
  size -= 2;
  Listener();

  // What the header reader makes of the answer taken at once.
  THttpHeader header(typ);
  ByteBuffer expected(data, data + size);
  int32_t want = header.Take(expected);
  if (want == 0) want = HTTP_CLOSED_EARLY;  // the server ends inside the block

  std::thread server(Play, data, size, part);
  THTTP http;
  http.Typ = typ;
  http.URL = "http://127.0.0.1/update.php";
  std::string sunk;
  if (sink)
    http.BodySink = [&sunk](const uint8_t* p, size_t n) {
      sunk.append(reinterpret_cast<const char*>(p), n);
      return true;
    };
  const int32_t got = http.Load();
  fuzz::Check(got == want, "Load gives what the header reader gives");
  if (got == HTTP_LOADED) {
    fuzz::Check(http.HasLength == header.HasLength && http.FSize == header.FSize,
                "the length the header reader read");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    uint8_t r = 0;
    while (r != 2 && r != 255) {
      fuzz::Check(std::chrono::steady_clock::now() < end, "the transfer ends");
      r = http.Update();
      if (r == 0) http.Stream.WaitReadable(10);
    }
    const std::string body =
        sink ? sunk : std::string(http.Stream.RecvBuffer.begin(), http.Stream.RecvBuffer.end());
    fuzz::Check(body.size() == http.Stream.RecvSize(), "RecvSize counts the body");
    const std::string all(expected.begin(), expected.end());
    const int64_t limit = THttpHeader::MaxBody(typ);
    if (header.HasLength) {
      // The body is cut at its length; one cut short fails.
      fuzz::Check(all.compare(0, body.size(), body) == 0, "the body's bytes");
      fuzz::Check(body.size() == std::min<size_t>(all.size(), header.FSize),
                  "the body ends at its length or the server's end");
      fuzz::Check(r == (all.size() >= static_cast<size_t>(header.FSize) ? 2 : 255),
                  "complete exactly when the length arrived");
    } else if (static_cast<int64_t>(all.size()) > limit) {
      fuzz::Check(r == 255 && static_cast<int64_t>(body.size()) <= limit + 1,
                  "a body past its limit fails and is never held whole");
    } else {
      fuzz::Check(r == 2 && body == all, "without a length the body runs to the end");
    }
  }
  http.Stream.Close();
  server.join();
  return 0;
}
