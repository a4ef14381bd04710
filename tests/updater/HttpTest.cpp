// THTTP against a raw-socket server on loopback: the request bytes, the
// header rules and the results of Load and Update.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "updater/HTTP.h"

namespace {

struct PortSeam {
  explicit PortSeam(uint16_t port) { THTTP::Port = port; }
  ~PortSeam() {
    THTTP::Port = 80;
    THTTP::IdleTimeoutMs = 30000;
    THTTP::HeaderTimeoutMs = 30000;
  }
};

// Polls Update like the timer does until the transfer ends; its last result.
uint8_t PollToEnd(THTTP& http, int limitMs = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  uint8_t r = 0;
  while (std::chrono::steady_clock::now() < end) {
    r = http.Update();
    if (r == 2 || r == 255) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return r;
}

// A header block without end: the status line, then `lines` short header
// lines, each part of the server `bytesPerPart` long.
std::vector<std::string> EndlessHeader(size_t lines, size_t bytesPerPart) {
  std::string all = "HTTP/1.1 200 OK\r\n";
  for (size_t i = 0; i < lines; ++i) all += "X-A: b\r\n";
  std::vector<std::string> parts;
  for (size_t at = 0; at < all.size(); at += bytesPerPart)
    parts.push_back(all.substr(at, bytesPerPart));
  return parts;
}

std::string Repeat(const std::string& text, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += text;
  return all;
}

std::string Body(const THTTP& http) {
  return std::string(http.Stream.RecvBuffer.begin(), http.Stream.RecvBuffer.end());
}

}  // namespace

TEST(HttpParseUrl, SplitsHostAndPath) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
  } cases[] = {
      {"http://h/a/b.txt", "h", "/a/b.txt"},
      {"h", "h", "/"},
      {"http://h", "h", "/"},
      {"h/x", "h", "/x"},
      {"http://h:8080/x", "h:8080", "/x"},  // a port stays part of the host
      {"http://u@h/", "u@h", "/"},
  };
  for (const auto& c : cases) {
    THTTP http;
    http.URL = c.url;
    http.ParseURL();
    EXPECT_EQ(http.Host, c.host) << c.url;
    EXPECT_EQ(http.Path, c.path) << c.url;
  }
  THTTP empty;
  empty.Host = "kept";
  empty.ParseURL();
  EXPECT_EQ(empty.Host, "kept");
}

TEST(HttpLoad, SendsExactlyTheFixedRequest) {
  RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n804"});
  PortSeam seam(server.Port());
  THTTP http;
  http.URL = "http://127.0.0.1/Priv/Downloads/Projects/Kelvane/versionupd.txt";
  ASSERT_EQ(http.Load(), HTTP_LOADED);
  EXPECT_EQ(server.Request(),
            "GET /Priv/Downloads/Projects/Kelvane/versionupd.txt HTTP/1.1\r\n"
            "Host: 127.0.0.1\r\n"
            "User-Agent: Kelvane Updater\r\n"
            "Accept: application, text/html\r\n"
            "Connection: close\r\n"
            "\r\n");
  EXPECT_EQ(PollToEnd(http), 2);
  EXPECT_EQ(Body(http), "804");
}

// One response per case, sent in the given parts; Load's result and, when it
// loaded, the end of the transfer and its body.
TEST(HttpLoad, HeaderCases) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    uint8_t typ;
    int32_t load;
    int32_t fsize;
    uint8_t end;
    const char* body;
  } cases[] = {
      {"binary with its length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
       1,
       1,
       5,
       2,
       "hello"},
      {"no blank after the colon",
       {"HTTP/1.1 200 OK\r\nContent-Length:1234\r\n\r\n"},
       1,
       1,
       1234,
       255,
       ""},
      {"lower-case name", {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nab"}, 1, 1, 2, 2, "ab"},
      {"no length for a package",
       {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc"},
       1,
       HTTP_NO_LENGTH,
       0,
       0,
       ""},
      {"a length of 0 for a package",
       {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
       1,
       HTTP_NO_LENGTH,
       0,
       0,
       ""},
      {"not a number",
       {"HTTP/1.1 200 OK\r\nContent-Length: $10\r\n\r\n"},
       1,
       HTTP_NO_LENGTH,
       0,
       0,
       ""},
      {"two different lengths",
       {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 9\r\n\r\nabcdef"},
       1,
       HTTP_BAD_LENGTH,
       3,
       0,
       ""},
      {"a length and then one that is not a number",
       {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3x\r\n\r\nabc"},
       0,
       HTTP_BAD_LENGTH,
       3,
       0,
       ""},
      {"the same length twice",
       {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length:03 \r\n\r\nabcdef"},
       1,
       1,
       3,
       2,
       "abc"},
      {"100 Continue first",
       {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"},
       1,
       1,
       4,
       2,
       "abcd"},
      {"103 Early Hints with header lines, then 100, in parts",
       {"HTTP/1.1 103 Early Hints\r\nLink: </a>\r\nContent-Length: 99\r\n",
        "\r\nHTTP/1.1 100 Continue\r\n\r", "\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nab"},
       1,
       1,
       2,
       2,
       "ab"},
      {"an interim answer and no final one",
       {"HTTP/1.1 100 Continue\r\n\r\n"},
       0,
       HTTP_CLOSED_EARLY,
       0,
       0,
       ""},
      {"101 Switching Protocols",
       {"HTTP/1.1 101 Switching Protocols\r\n\r\nHTTP/1.1 200 OK\r\n\r\n804"},
       0,
       HTTP_NOT_OK,
       0,
       0,
       ""},
      {"an error after an interim answer",
       {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx"},
       0,
       HTTP_NOT_OK,
       0,
       0,
       ""},
      {"an error page",
       {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found"},
       0,
       HTTP_NOT_OK,
       0,
       0,
       ""},
      {"a redirect",
       {"HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"},
       1,
       HTTP_NOT_OK,
       0,
       0,
       ""},
      {"no status line", {"804\r\n"}, 0, HTTP_NOT_OK, 0, 0, ""},
      {"chunked",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n804\r\n0\r\n\r\n"},
       0,
       HTTP_BAD_ENCODING,
       0,
       0,
       ""},
      {"too large",
       {"HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n"},
       1,
       HTTP_TOO_LARGE,
       0,
       0,
       ""},
      {"a long number with a letter behind is not a length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999x\r\n\r\n804"},
       0,
       1,
       0,
       2,
       "804"},
      {"too large for a version",
       {"HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n"},
       0,
       HTTP_TOO_LARGE,
       70000,
       0,
       ""},
      {"closed inside the headers",
       {"HTTP/1.1 200 OK\r\nContent-Le"},
       1,
       HTTP_CLOSED_EARLY,
       0,
       0,
       ""},
      {"closed before any byte", {}, 0, HTTP_CLOSED_EARLY, 0, 0, ""},
      {"a line split inside",
       {"HTTP/1.1 200 OK\r\nContent-Len", "gth: 4\r\n\r\nabcd"},
       1,
       1,
       4,
       2,
       "abcd"},
      {"a split between CR and LF",
       {"HTTP/1.1 200 OK\r\nContent-Length: 4\r", "\nServer: x\r\n\r\nabcd"},
       1,
       1,
       4,
       2,
       "abcd"},
      {"the body arrives later",
       {"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\n", "abc", "def"},
       1,
       1,
       6,
       2,
       "abcdef"},
      {"the body ends early",
       {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
       1,
       1,
       10,
       255,
       "abc"},
      {"a version without length", {"HTTP/1.0 200 OK\r\n\r\n804\n"}, 0, 1, 0, 2, "804\n"},
      {"an empty version", {"HTTP/1.0 200 OK\r\n\r\n"}, 0, 1, 0, 2, ""},
      {"bytes past the length",
       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef"},
       1,
       1,
       2,
       2,
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server(c.parts);
    PortSeam seam(server.Port());
    THTTP http;
    http.Typ = c.typ;
    http.URL = "http://127.0.0.1/f";
    ASSERT_EQ(http.Load(), c.load);
    EXPECT_EQ(http.FSize, c.fsize);
    if (c.load != HTTP_LOADED) continue;
    EXPECT_EQ(PollToEnd(http), c.end);
    EXPECT_EQ(Body(http), c.body);
    EXPECT_EQ(http.Update(), c.end) << "the end is final";
  }
}

// A header line as long as the block may be, fed to the header reader in
// parts as Load hands it what each receive brought: the cap over the whole
// block, the waiting incomplete line included, holds to the byte whatever the
// parts, and every byte received is searched for a line end once, however
// small the parts (searching the waiting line from its start at every part
// costs the square of its length).
TEST(HttpHeader, ALongLineInSmallPartsIsSearchedOnceAndCountsAgainstTheCap) {
  const std::string head = "HTTP/1.1 200 OK\r\n";
  const std::string tail = "\r\nContent-Length: 2\r\n\r\n";
  const size_t cap = THttpHeader::kMaxHeaderBytes;
  // The long line's text that fills the block to exactly `blockBytes`.
  auto answer = [&](size_t blockBytes) {
    return head + "X-Long: " + std::string(blockBytes - head.size() - 8 - tail.size(), 'a') + tail +
           "PK";
  };
  struct Case {
    const char* what;
    std::string answer;
    int32_t result;
    size_t failsAt;  // the byte whose arrival fails the block; 0 when it loads
  } cases[] = {
      {"a block of exactly the cap", answer(cap), HTTP_LOADED, 0},
      {"one byte over the cap", answer(cap + 1), HTTP_HEADER_TOO_LONG, cap + 1},
      {"a line that never ends", head + "X-Long: " + std::string(cap, 'a'), HTTP_HEADER_TOO_LONG,
       cap + 1},
  };
  for (const auto& c : cases) {
    for (size_t part : {size_t{1}, size_t{7}, size_t{1460}, c.answer.size()}) {
      SCOPED_TRACE(std::string(c.what) + ", parts of " + std::to_string(part));
      THttpHeader header(1);
      ByteBuffer buffer;
      int32_t result = 0;
      size_t fed = 0;
      while (result == 0 && fed < c.answer.size()) {
        const size_t n = std::min(part, c.answer.size() - fed);
        buffer.insert(buffer.end(), c.answer.begin() + static_cast<ptrdiff_t>(fed),
                      c.answer.begin() + static_cast<ptrdiff_t>(fed + n));
        fed += n;
        result = header.Take(buffer);
        if (result == 0) {
          ASSERT_EQ(header.Bytes + buffer.size(), fed) << "every byte is kept";
        }
      }
      ASSERT_EQ(result, c.result);
      EXPECT_LE(header.Searched, fed) << "a byte searched twice";
      if (c.failsAt != 0) {
        // Parts end at the cap's byte or past it; the first that reaches it fails.
        EXPECT_GE(fed, c.failsAt);
        EXPECT_LT(fed - std::min(fed, part), c.failsAt);
        continue;
      }
      EXPECT_EQ(header.FSize, 2);
      EXPECT_EQ(header.Bytes, cap);
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.answer.substr(cap, fed - cap));
    }
  }
}

TEST(HttpUpdate, CompletesAtTheLengthWhenTheServerKeepsTheConnectionOpen) {
  RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab", "cd"}, /*keepOpen=*/true);
  PortSeam seam(server.Port());
  THTTP http;
  http.Typ = 1;
  http.URL = "http://127.0.0.1/update.php";
  ASSERT_EQ(http.Load(), HTTP_LOADED);
  EXPECT_EQ(PollToEnd(http), 2);
  EXPECT_EQ(Body(http), "abcd");
}

TEST(HttpUpdate, AnIdleConnectionFails) {
  RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab"}, /*keepOpen=*/true);
  PortSeam seam(server.Port());
  THTTP::IdleTimeoutMs = 100;
  THTTP http;
  http.Typ = 1;
  http.URL = "http://127.0.0.1/update.php";
  ASSERT_EQ(http.Load(), HTTP_LOADED);
  EXPECT_EQ(PollToEnd(http), 255);
}

TEST(HttpUpdate, AVersionTextWithoutLengthHasALimit) {
  const std::string big(THTTP::kMaxTextBytes + 10, '7');
  RawServer server({"HTTP/1.0 200 OK\r\n\r\n", big});
  PortSeam seam(server.Port());
  THTTP http;
  http.URL = "http://127.0.0.1/version.txt";
  ASSERT_EQ(http.Load(), HTTP_LOADED);
  EXPECT_EQ(PollToEnd(http), 255);
  EXPECT_LE(static_cast<int64_t>(http.Stream.RecvSize()), THTTP::kMaxTextBytes + 1);
}

TEST(HttpLoad, RefusesHostNamesWithOtherCharactersWithoutConnecting) {
  RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"});
  PortSeam seam(server.Port());
  for (const char* url : {"http://127.0.0.1:80/x", "http://a b/x", "http://user@127.0.0.1/x",
                          "http:///x", "http://127.0.0.1%0d/x"}) {
    THTTP http;
    http.URL = url;
    EXPECT_EQ(http.Load(), HTTP_LOOKUP_FAILED) << url;
  }
  EXPECT_FALSE(IsValidHostName("h_x"));
  EXPECT_TRUE(IsValidHostName("update.example-host.org"));
}

TEST(HttpLoad, ARefusedConnectionFails) {
  TClosedPort closed;
  PortSeam seam(closed.Port());
  THTTP http;
  http.URL = "http://127.0.0.1/version.txt";
  EXPECT_EQ(http.Load(), HTTP_CONNECT_FAILED);
}

TEST(HttpLoad, AnUnknownHostFails) {
  THTTP http;
  http.URL = "http://no-such-host.invalid/version.txt";
  EXPECT_EQ(http.Load(), HTTP_LOOKUP_FAILED);
}

// A name lookup that never gets an answer (the system's resolver asks a name
// server that replies nothing and would wait 30 s): it runs beside the
// request, which serves its owner all along, gives up at the connection's
// time limit, and stops at once when the owner says so.
TEST(HttpLoad, AHangingNameLookupEndsAtTheConnectLimitOrWhenTheOwnerStops) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  const std::string failure = RunWithPrivateMounts([&]() -> std::string {
    if (std::string e = UseSilentNameServer(); !e.empty()) return e;
    std::string report;
    PortSeam seam(80);
    {
      THTTP::ConnectTimeoutMs = 500;
      THTTP http;
      http.URL = "http://update.kelvane.test/versionupd.txt";
      int calls = 0;
      http.KeepWaiting = [&] { return ++calls > 0; };
      const auto start = Clock::now();
      const int32_t r = http.Load();
      const double took = seconds(Clock::now() - start);
      if (r != HTTP_LOOKUP_FAILED) report += "at the limit: " + std::to_string(r) + "; ";
      if (took > 10) report += "the limit did not end the lookup: " + std::to_string(took) + "; ";
      if (calls < 2) report += "the owner was not served during the lookup; ";
    }
    {
      THTTP::ConnectTimeoutMs = 10000;
      THTTP http;
      http.URL = "http://update.kelvane.test/versionupd.txt";
      const auto stopAt = Clock::now() + std::chrono::seconds(1);
      Clock::time_point stopped{};
      http.KeepWaiting = [&] {
        if (Clock::now() < stopAt) return true;
        stopped = Clock::now();
        return false;
      };
      const int32_t r = http.Load();
      const double after = seconds(Clock::now() - stopped);
      if (r != HTTP_CANCELLED) report += "when stopped: " + std::to_string(r) + "; ";
      if (after > 5) report += "it went on after the stop: " + std::to_string(after) + "; ";
    }
    THTTP::ConnectTimeoutMs = 10000;
    return report;
  });
  EXPECT_EQ(failure, "");
}

// Servers that never end their header block: a flood of short lines ends at
// the cap on the whole block, a trickle at the block's deadline, and in both
// the owner is called between the waits.
TEST(HttpLoad, AHeaderBlockWithoutEndFailsAtItsLimits) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    int pauseMs;
    int32_t load;
  } cases[] = {
      {"1 MB of short lines", EndlessHeader(130000, 16384), 0, HTTP_HEADER_TOO_LONG},
      {"one long line",
       {"HTTP/1.1 200 OK\r\nX-A: " + std::string(200000, 'b')},
       0,
       HTTP_HEADER_TOO_LONG},
      {"a byte at a time", EndlessHeader(1000, 1), 5, HTTP_HEADER_TIMEOUT},
      {"endless interim answers",
       {Repeat("HTTP/1.1 103 Early Hints\r\n\r\n", 3000)},
       0,
       HTTP_HEADER_TOO_LONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server(c.parts, /*keepOpen=*/true, c.pauseMs);
    PortSeam seam(server.Port());
    // The floods end at the cap on the block's size, however slowly they
    // arrive; only the trickle, 8 KB in 40 s, meets the block's deadline.
    THTTP::HeaderTimeoutMs = c.load == HTTP_HEADER_TIMEOUT ? 300 : 120000;
    THTTP http;
    http.URL = "http://127.0.0.1/versionupd.txt";
    int calls = 0;
    http.KeepWaiting = [&] { return ++calls > 0; };
    EXPECT_EQ(http.Load(), c.load);
    EXPECT_GT(calls, 0);
    EXPECT_LE(http.Stream.RecvSize(), THTTP::kMaxHeaderBytes + 1)
        << "the block is never held whole";
  }
}

// The owner can stop a request at any wait: while it connects to a server
// whose backlog is full, and while a server that accepted sends nothing.
TEST(HttpLoad, TheOwnerStopsARequestThatWaits) {
  {
    RawServer server({}, /*keepOpen=*/true);
    PortSeam seam(server.Port());
    THTTP http;
    http.URL = "http://127.0.0.1/versionupd.txt";
    int calls = 0;
    http.KeepWaiting = [&] { return ++calls < 5; };
    EXPECT_EQ(http.Load(), HTTP_CANCELLED);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(server.Request().substr(0, 4), "GET ") << "it had connected and asked";
  }
  {
    // A listener that never accepts, its backlog filled by other connections.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
      const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers.push_back(f);
    }
    PortSeam seam(ntohs(a.sin_port));
    THTTP http;
    http.URL = "http://127.0.0.1/versionupd.txt";
    int calls = 0;
    http.KeepWaiting = [&] { return ++calls < 5; };
    EXPECT_EQ(http.Load(), HTTP_CANCELLED);
    for (int f : fillers) close(f);
    close(listener);
  }
}

// A package's body goes straight into one buffer sized for it when the
// header block ends: it is never copied into a larger one on the way.
TEST(HttpUpdate, TheBodyIsReceivedIntoOneBufferOfItsLength) {
  const size_t size = 3 * 1024 * 1024 + 17;
  std::string body(size, 'x');
  for (size_t i = 0; i < size; i += 4096) body[i] = static_cast<char>('a' + i % 26);
  RawServer server(
      {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n", body});
  PortSeam seam(server.Port());
  THTTP http;
  http.Typ = 1;
  http.URL = "http://127.0.0.1/update.php";
  ASSERT_EQ(http.Load(), HTTP_LOADED);
  const uint8_t* const data = http.Stream.RecvBuffer.data();
  EXPECT_EQ(http.Stream.RecvBuffer.capacity(), size);
  EXPECT_EQ(PollToEnd(http), 2);
  EXPECT_EQ(http.Stream.RecvBuffer.data(), data);
  EXPECT_EQ(http.Stream.RecvBuffer.capacity(), size);
  EXPECT_TRUE(Body(http) == body);
}
