#include "HTTP.h"

#include <chrono>

#include "DebugLog.h"
#include "UpdaterStatus.h"

uint16_t THTTP::Port = 80;
int THTTP::IdleTimeoutMs = 30000;

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "HTTP/1.x 200 ..." and nothing else counts as a usable answer.
bool IsStatusOk(std::string_view line) {
  if (line.substr(0, 5) != "HTTP/") return false;
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view rest = line.substr(space + 1);
  return rest.substr(0, 3) == "200" && (rest.size() == 3 || rest[3] == ' ');
}

// The decimal digits of a header value; -1 when it is not a plain number,
// -2 when it is larger than any body the updater takes.
int64_t ParseLength(std::string_view value) {
  value = Trim(value);
  if (value.empty()) return -1;
  int64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
    if (n > INT32_MAX) return -2;
  }
  return n;
}

}  // namespace

bool IsValidHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void THTTP::ParseURL() {
  if (URL.empty()) return;
  size_t start = URL.find("//");
  start = start == std::string::npos ? 0 : start + 2;
  const size_t slash = URL.find('/', start);
  if (slash == std::string::npos) {
    Path = "/";
    Host = URL.substr(start);
  } else {
    Path = URL.substr(slash);
    Host = URL.substr(start, slash - start);
  }
}

int32_t THTTP::Load() {
  ParseURL();
  // The host goes into the request and the lookup as it stands; only a plain
  // host name is accepted, so a port, a user name or a stray character in the
  // setting makes no request at all.
  if (!IsValidHostName(Host)) return HTTP_LOOKUP_FAILED;
  const uint32_t address = ResolveHostIPv4(Host);
  if (address == 0) return HTTP_LOOKUP_FAILED;
  if (!Stream.Create()) return HTTP_SOCKET_FAILED;
  if (!Stream.Bind(0)) return HTTP_BIND_FAILED;
  Stream.SetRemote(address, Port);
  Stream.SetTimeouts(kReceiveTimeoutMs, kSendTimeoutMs, 0);
  if (!Stream.Connect(kConnectTimeoutMs)) return HTTP_CONNECT_FAILED;

  Stream.WriteLine("GET " + Path + " HTTP/1.1");
  Stream.WriteLine("Host: " + Host);
  Stream.WriteLine("User-Agent: Kelvane Updater");
  Stream.WriteLine("Accept: application, text/html");
  Stream.WriteLine("Connection: close");
  Stream.WriteLine("");
  while (Stream.Send() > 0) {
  }

  const int first = Stream.WaitReadable(kReceiveTimeoutMs);
  if (first == 0) {
    Stream.Close();
    return HTTP_NO_ANSWER;
  }
  if (first < 0) return HTTP_SOCKET_ERROR;

  // The header block, read from complete lines only: a line that arrives in
  // two parts is taken once its line feed is there.
  bool statusRead = false;
  bool tooLarge = false;
  for (;;) {
    if (Stream.State() != 1) return HTTP_CLOSED_EARLY;
    if (Stream.Available() > 0) Stream.Receive(kMaxHeaderBytes + 1);
    std::string line;
    while (Stream.TakeLine(line)) {
      if (!statusRead) {
        statusRead = true;
        if (!IsStatusOk(line)) {
          DebugLog("[HTTP] " + line);
          Stream.Close();
          return HTTP_NOT_OK;
        }
        continue;
      }
      if (line.empty()) {
        if (tooLarge || (HasLength && FSize > MaxBody())) {
          Stream.Close();
          return HTTP_TOO_LARGE;
        }
        if (Typ == 1 && FSize <= 0) {
          Stream.Close();
          return HTTP_NO_LENGTH;
        }
        if (HasLength && static_cast<int64_t>(Stream.RecvSize()) > FSize)
          Stream.RecvBuffer.resize(static_cast<size_t>(FSize));  // the body ends at its length
        lastActivity_ = NowMs();
        if (Typ == 1) SetUpdaterStatus(5);
        return HTTP_LOADED;
      }
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string_view name(line.data(), colon);
      const std::string_view value = std::string_view(line).substr(colon + 1);
      if (EqualsNoCase(name, "Content-Length")) {
        if (HasLength) continue;  // the first length stands
        const int64_t n = ParseLength(value);
        if (n == -2) tooLarge = true;
        if (n < 0) continue;
        HasLength = true;
        FSize = static_cast<int32_t>(n);
        DebugLog("FileSize: " + std::to_string(FSize));
      } else if (EqualsNoCase(name, "Transfer-Encoding") &&
                 !EqualsNoCase(Trim(value), "identity")) {
        Stream.Close();
        return HTTP_BAD_ENCODING;
      }
    }
    if (Stream.RecvSize() > kMaxHeaderBytes) {
      Stream.Close();
      return HTTP_HEADER_TOO_LONG;
    }
    const int w = Stream.WaitReadable(kReceiveTimeoutMs);
    if (w == 0) {
      Stream.Close();
      return HTTP_NO_ANSWER;
    }
    if (w < 0) return HTTP_SOCKET_ERROR;
  }
}

uint8_t THTTP::Update() {
  if (failed_) return 255;
  if (HasLength && static_cast<int64_t>(Stream.RecvSize()) >= FSize) {
    Stream.Close();  // the body is complete at its length, whatever the server does next
    return 2;
  }
  const int state = Stream.State();
  if (state == 1) {
    const int64_t waiting = Stream.Available();
    if (waiting > 0) {
      const int64_t room = (HasLength ? FSize : MaxBody() + 1) - int64_t(Stream.RecvSize());
      Stream.Receive(static_cast<size_t>(room));
      if (!HasLength && static_cast<int64_t>(Stream.RecvSize()) > MaxBody()) {
        DebugLog("[HTTP] Body too large");
        failed_ = true;
        Stream.Close();
        return 255;
      }
      lastActivity_ = NowMs();
      return 1;
    }
    if (waiting < 0 || NowMs() - lastActivity_ > IdleTimeoutMs) {
      DebugLog(waiting < 0 ? "[HTTP] Connection error" : "[HTTP] Connection idle, giving up");
      failed_ = true;
      Stream.Close();
      return 255;
    }
    return 0;
  }
  // The connection has ended (and the stream has closed itself).
  if (Stream.Failed()) {
    failed_ = true;
    return 255;
  }
  if (HasLength) return 255;  // it ended before the body reached its length
  return 2;
}
