#include "updater/HTTP.h"

#include <algorithm>
#include <chrono>

#include "platform/core/DebugLog.h"
#include "updater/UpdaterStatus.h"

uint16_t THTTP::Port = 80;
int THTTP::IdleTimeoutMs = 30000;
int THTTP::HeaderTimeoutMs = 30000;
int THTTP::ConnectTimeoutMs = 10000;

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

// The three-digit status code of a status line "HTTP/1.x NNN ...", or -1.
int StatusCode(std::string_view line) {
  if (line.substr(0, 5) != "HTTP/") return -1;
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return -1;
  const std::string_view rest = line.substr(space + 1);
  if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ')) return -1;
  int code = 0;
  for (char c : rest.substr(0, 3)) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

// The decimal digits of a header value; -1 when it is not a plain number,
// -2 when it is larger than any body the updater takes.
int64_t ParseLength(std::string_view value) {
  value = Trim(value);
  if (value.empty()) return -1;
  // A value that is not a number is none, however many digits it starts with.
  for (char c : value)
    if (c < '0' || c > '9') return -1;
  int64_t n = 0;
  for (char c : value) {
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

int32_t THttpHeader::Take(ByteBuffer& buffer) {
  size_t pos = 0;
  // The incomplete line left by the last call holds no line end: only the
  // bytes appended since are searched.
  size_t from = std::min(searchedTail_, buffer.size());
  int32_t result = 0;
  while (result == 0) {
    const auto begin = buffer.begin() + static_cast<ptrdiff_t>(pos);
    const auto start = buffer.begin() + static_cast<ptrdiff_t>(from);
    const auto lf = std::find(start, buffer.end(), uint8_t('\n'));
    Searched += static_cast<size_t>(lf - start) + (lf == buffer.end() ? 0 : 1);
    if (lf == buffer.end()) break;
    auto end = lf;
    if (end != begin && *(end - 1) == '\r') --end;
    const std::string_view line(reinterpret_cast<const char*>(&*begin),
                                static_cast<size_t>(end - begin));
    const size_t next = static_cast<size_t>(lf - buffer.begin()) + 1;
    Bytes += next - pos;
    if (Bytes > kMaxHeaderBytes) return HTTP_HEADER_TOO_LONG;
    result = Line(line, buffer, next);
    pos = from = next;
  }
  if (result != HTTP_LOADED) {
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(pos));
    searchedTail_ = buffer.size();
    // An incomplete line counts against the limit as well.
    if (result == 0 && Bytes + buffer.size() > kMaxHeaderBytes) return HTTP_HEADER_TOO_LONG;
  }
  return result;
}

int32_t THttpHeader::Line(std::string_view line, ByteBuffer& buffer, size_t bodyStart) {
  if (!statusRead_) {
    statusRead_ = true;
    const int code = StatusCode(line);
    // An interim answer: its header lines are skipped and the real answer
    // follows. 101 would switch protocols, which the request never asks for.
    if (code >= 100 && code <= 199 && code != 101) {
      interim_ = true;
      return 0;
    }
    if (code != 200) {
      DebugLog("[HTTP] " + std::string(line));
      return HTTP_NOT_OK;
    }
    return 0;
  }
  if (interim_) {
    if (line.empty()) {
      interim_ = false;
      statusRead_ = false;  // the next line is the next answer's status line
    }
    return 0;
  }
  if (line.empty()) {
    if (tooLarge_ || (HasLength && FSize > MaxBody(typ_))) return HTTP_TOO_LARGE;
    if (typ_ == 1 && FSize <= 0) return HTTP_NO_LENGTH;
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(bodyStart));
    if (HasLength && static_cast<int64_t>(buffer.size()) > FSize)
      buffer.resize(static_cast<size_t>(FSize));  // the body ends at its length
    return HTTP_LOADED;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = line.substr(colon + 1);
  if (EqualsNoCase(name, "Content-Length")) {
    // The same length may come twice; two different ones leave the body's end
    // unknown.
    const std::string_view trimmed = Trim(value);
    if (lengthSeen_) {
      const int64_t a = ParseLength(firstLength_), b = ParseLength(trimmed);
      const bool same = (a >= 0 && a == b) || trimmed == firstLength_;
      if (!same) {
        DebugLog("[HTTP] Differing Content-Length values");
        return HTTP_BAD_LENGTH;
      }
      return 0;
    }
    lengthSeen_ = true;
    firstLength_ = std::string(trimmed);
    const int64_t n = ParseLength(value);
    if (n == -2) tooLarge_ = true;
    if (n < 0) return 0;
    HasLength = true;
    FSize = static_cast<int32_t>(n);
    DebugLog("FileSize: " + std::to_string(FSize));
  } else if (EqualsNoCase(name, "Transfer-Encoding") && !EqualsNoCase(Trim(value), "identity")) {
    return HTTP_BAD_ENCODING;
  }
  return 0;
}

bool THTTP::Wait() {
  return !KeepWaiting || KeepWaiting();
}

int32_t THTTP::Load() {
  ParseURL();
  // The host goes into the request and the lookup as it stands; only a plain
  // host name is accepted, so a port, a user name or a stray character in the
  // setting makes no request at all.
  if (!IsValidHostName(Host)) return HTTP_LOOKUP_FAILED;

  // Every wait below is a poll of at most kSliceMs; the window is served in
  // between, so it paints and a close request ends the program at any time,
  // also while the name lookup runs on its own thread. The lookup and the
  // connection attempt share one time limit.
  const int64_t connectEnd = NowMs() + ConnectTimeoutMs;
  uint32_t address = 0;
  const int32_t looked = LookUpHost(connectEnd, &address);
  if (looked != 0) return looked;
  if (!Stream.Create()) return HTTP_SOCKET_FAILED;
  if (!Stream.Bind(0)) return HTTP_BIND_FAILED;
  Stream.SetRemote(address, Port);

  // From here on a failure closes the stream.
  int32_t r = Connect(connectEnd);
  if (r == 0) r = SendRequest();
  if (r == 0) r = ReadHeaderBlock();
  if (r == 0) r = StartBody();
  if (r != 0) {
    Stream.Close();
    return r;
  }
  lastActivity_ = NowMs();
  if (Typ == 1) SetUpdaterStatus(UpdaterStatus::DownloadingUpdate);
  return HTTP_LOADED;
}

int32_t THTTP::LookUpHost(int64_t connectEnd, uint32_t* address) {
  {
    THostLookup lookup(Host);
    while (!lookup.Poll(kSliceMs)) {
      if (!Wait()) return HTTP_CANCELLED;
      if (NowMs() >= connectEnd) {
        DebugLog("[HTTP] The name lookup took too long");
        return HTTP_LOOKUP_FAILED;
      }
    }
    *address = lookup.Address();
  }
  if (*address == 0) return HTTP_LOOKUP_FAILED;
  return 0;
}

int32_t THTTP::Connect(int64_t connectEnd) {
  int connected = Stream.BeginConnect();
  while (connected == 0) {
    if (!Wait()) return HTTP_CANCELLED;
    if (NowMs() >= connectEnd) break;
    connected = Stream.PollConnect(kSliceMs);
  }
  if (connected != 1) return HTTP_CONNECT_FAILED;
  return 0;
}

int32_t THTTP::SendRequest() {
  Stream.WriteLine("GET " + Path + " HTTP/1.1");
  Stream.WriteLine("Host: " + Host);
  Stream.WriteLine("User-Agent: Kelvane Updater");
  Stream.WriteLine("Accept: application, text/html");
  Stream.WriteLine("Connection: close");
  Stream.WriteLine("");
  const int64_t sendEnd = NowMs() + kSendTimeoutMs;
  while (!Stream.SendBuffer.empty() && NowMs() < sendEnd) {
    if (Stream.Send(kSliceMs) == 0 && !Wait()) return HTTP_CANCELLED;
  }
  return 0;
}

int32_t THTTP::ReadHeaderBlock() {
  // The header block: it must start within the receive time-out, go on
  // arriving (no gap longer than that time-out) and end within the header
  // deadline, and it may hold at most kMaxHeaderBytes bytes in all.
  THttpHeader header(Typ);
  const int64_t headerEnd = NowMs() + HeaderTimeoutMs;
  int64_t lastByte = NowMs();
  bool answered = false;
  for (;;) {
    const int w = Stream.WaitReadable(kSliceMs);
    if (w < 0) return HTTP_SOCKET_ERROR;
    const int64_t now = NowMs();
    if (w > 0) {
      if (Stream.State() != 1) return Stream.Failed() ? HTTP_SOCKET_ERROR : HTTP_CLOSED_EARLY;
      // Never more than one byte past the limit: an incomplete line that is
      // still waiting counts as well.
      const size_t held = header.Bytes + Stream.RecvSize();
      const size_t room = kMaxHeaderBytes + 1 - std::min(kMaxHeaderBytes, held);
      if (Stream.Receive(room, kTickBudgetMs) > 0) {
        answered = true;
        lastByte = now;
      }
      const int32_t r = header.Take(Stream.RecvBuffer);
      FSize = header.FSize;
      HasLength = header.HasLength;
      if (r == HTTP_LOADED) return 0;
      if (r != 0) return r;
    } else if (now - lastByte > kReceiveTimeoutMs) {
      DebugLog(answered ? "[HTTP] The header block stalled" : "[HTTP] No answer");
      return HTTP_NO_ANSWER;
    }
    if (now >= headerEnd) {
      DebugLog("[HTTP] The header block took too long");
      return HTTP_HEADER_TIMEOUT;
    }
    if (!Wait()) return HTTP_CANCELLED;
  }
}

int32_t THTTP::StartBody() {
  if (BodySink) {
    // The body goes to the sink, the bytes that came with the headers first.
    const size_t early = Stream.RecvBuffer.size();
    if (early > 0 && !BodySink(Stream.RecvBuffer.data(), early)) return HTTP_SOCKET_ERROR;
    Stream.RecvBuffer.clear();
    Stream.AddSunk(early);
    Stream.Sink = BodySink;
  } else if (HasLength) {
    // The body is held whole: room for all of it is taken once.
    Stream.Reserve(static_cast<size_t>(FSize));
  }
  return 0;
}

uint8_t THTTP::Update() {
  if (failed_) return 255;
  if (HasLength && static_cast<int64_t>(Stream.RecvSize()) >= FSize) {
    Stream.Close();  // the body is complete at its length, whatever the server does next
    return 2;
  }
  const int state = Stream.State();
  if (state == 1) {
    const int64_t room = (HasLength ? FSize : MaxBody() + 1) - int64_t(Stream.RecvSize());
    const size_t got = Stream.Receive(static_cast<size_t>(room), kTickBudgetMs);
    if (got > 0) {
      if (!HasLength && static_cast<int64_t>(Stream.RecvSize()) > MaxBody()) {
        DebugLog("[HTTP] Body too large");
        failed_ = true;
        Stream.Close();
        return 255;
      }
      lastActivity_ = NowMs();
      return 1;
    }
    if (Stream.Failed() || NowMs() - lastActivity_ > IdleTimeoutMs) {
      DebugLog(Stream.Failed() ? "[HTTP] Connection error" : "[HTTP] Connection idle, giving up");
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
