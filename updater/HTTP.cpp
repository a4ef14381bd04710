#include "HTTP.h"

#include <chrono>

#include "DebugLog.h"
#include "HttpHeader.h"
#include "UpdaterStatus.h"

uint16_t THTTP::Port = 80;
int THTTP::IdleTimeoutMs = 30000;

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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
    Path = '/';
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
  THttpHeaderState header;
  header.HasLength = HasLength;
  header.Length = FSize;
  for (;;) {
    if (Stream.State() != 1) return HTTP_CLOSED_EARLY;
    if (Stream.Available() > 0) Stream.Receive(kMaxHeaderBytes + 1);
    std::string line;
    while (Stream.TakeLine(line)) {
      const int32_t step = ReadHttpHeaderLine(header, line, Typ == 1, MaxBody());
      HasLength = header.HasLength;
      FSize = header.Length;
      if (step == 0) continue;
      if (step != HTTP_LOADED) {
        Stream.Close();
        return step;
      }
      if (HasLength && static_cast<int64_t>(Stream.RecvSize()) > FSize)
        Stream.RecvBuffer.resize(static_cast<size_t>(FSize));  // the body ends at its length
      lastActivity_ = NowMs();
      if (Typ == 1) SetUpdaterStatus(5);
      return HTTP_LOADED;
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
