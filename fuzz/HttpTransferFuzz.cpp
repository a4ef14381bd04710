// A whole answer of an update server played from a loopback thread through
// the updater's HTTP client: THTTP::Load reads the header block from the
// socket, Update the body up to its length or the server's end. The result,
// the length and the body must be what the rules stated apart in
// HttpAnswer.h make of the same bytes taken at once.
//
// The first byte drives the run: bit 0 makes it a binary (package) transfer,
// bit 1 hands the body to a sink instead of the receive buffer, bit 2 makes
// the server pause between parts (bits 4-5 the pause: 0.05, 0.2, 1 or 11 ms,
// the last longer than one wait of the client), bit 3 makes it end with a reset
// (SO_LINGER 0) instead of a close. The second byte is the largest part the
// server sends at a time.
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
#include <string_view>
#include <thread>

#include "FuzzSupport.h"
#include "HttpAnswer.h"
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

struct Plan {
  size_t part = 1;     // the largest part of one send
  int pauseUs = 0;     // the pause after each part; 0 none
  bool reset = false;  // end with a reset instead of a close
};

// Accepts one connection, reads the request to its empty line, sends the
// answer in parts, pausing between them as planned (one pause, or a
// millisecond of them, so that an input stays quick), and closes or resets
// the connection.
void Play(const uint8_t* data, size_t size, Plan plan) {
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
  using Clock = std::chrono::steady_clock;
  const auto pause = std::chrono::microseconds(plan.pauseUs);
  const auto pausesEnd = Clock::now() + std::max(pause, std::chrono::microseconds(1000));
  bool paused = false;
  for (size_t at = 0; at < size;) {
    pollfd q{conn, POLLOUT, 0};
    if (poll(&q, 1, 10000) <= 0) break;
    const ssize_t n = send(conn, data + at, std::min(plan.part, size - at), MSG_NOSIGNAL);
    if (n <= 0) break;  // the client has given up
    at += static_cast<size_t>(n);
    if (plan.pauseUs > 0 && at < size && (!paused || Clock::now() + pause <= pausesEnd)) {
      std::this_thread::sleep_for(pause);
      paused = true;
    }
  }
  if (plan.reset) {
    // What the client has not read yet may be lost with the connection.
    const linger now{1, 0};
    setsockopt(conn, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }
  close(conn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static constexpr int kPausesUs[] = {50, 200, 1000, 11000};
  const uint8_t typ = data[0] & 1;
  const bool sink = (data[0] & 2) != 0;
  Plan plan;
  if (data[0] & 4) plan.pauseUs = kPausesUs[(data[0] >> 4) & 3];
  plan.reset = (data[0] & 8) != 0;
  const size_t largest = data[1];
  data += 2;
  size -= 2;
  // At most a few thousand parts, so that a large answer stays quick.
  plan.part = std::max<size_t>({largest == 0 ? size : largest, size / 2048, 1});
  Listener();

  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const fuzz::HttpAnswer want = fuzz::ReadHttpAnswer(all, typ);
  // The server ends inside the block.
  const int32_t wantLoad = want.Result == 0 ? HTTP_CLOSED_EARLY : want.Result;

  std::thread server(Play, data, size, plan);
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
  // A reset may lose what the client had not read yet: the answer is then
  // that of a part of the bytes, or the connection's error.
  if (plan.reset)
    fuzz::Check(got == wantLoad || got == HTTP_SOCKET_ERROR, "Load after a reset");
  else
    fuzz::Check(got == wantLoad, "Load gives what the rules give");
  if (got == HTTP_LOADED) {
    fuzz::Check(http.HasLength == want.HasLength && http.FSize == want.Length,
                "the length the rules give");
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
    const std::string_view whole = fuzz::HttpBody(all, want);
    const int64_t limit = fuzz::HttpAnswer::BodyLimit(typ);
    fuzz::Check(whole.substr(0, body.size()) == body, "the body's bytes, in order");
    if (want.HasLength) {
      // Complete exactly when the length arrived, whatever the server does next.
      fuzz::Check(r == (static_cast<int64_t>(body.size()) == want.Length ? 2 : 255),
                  "complete exactly when the length arrived");
      if (!plan.reset)
        fuzz::Check(body.size() == whole.size(), "the body ends at its length or the server's end");
    } else if (static_cast<int64_t>(whole.size()) > limit) {
      fuzz::Check(r == 255 && static_cast<int64_t>(body.size()) <= limit + 1,
                  "a body past its limit fails and is never held whole");
    } else if (plan.reset) {
      fuzz::Check(r == 255, "without a length, a reset is never the body's end");
    } else {
      fuzz::Check(r == 2 && body == whole, "without a length the body runs to the end");
    }
  }
  http.Stream.Close();
  server.join();
  return 0;
}
