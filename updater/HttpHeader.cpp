/*
 * Parses an HTTP response header one line at a time into a THttpHeaderState that the caller keeps
 * between calls. The first line is always taken as the status line. Later lines are scanned only
 * for Content-Length and Transfer-Encoding, and the empty line settles the result from what was
 * gathered. Header names are matched without regard to ASCII case.
 */
#include "HttpHeader.h"

#include <string>

#include "DebugLog.h"

namespace {

// Folds ASCII letters only, without using the C locale.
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
  // "HTTP/1.1 200 OK" passes, because rest is "200 OK" and rest[3] is a space; "HTTP/1.1 2000"
  // fails, because rest[3] is '0'.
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
    // Checked after every digit, so n never exceeds about ten times INT32_MAX and cannot overflow
    // int64_t, however many digits follow.
    if (n > INT32_MAX) return -2;
  }
  return n;
}

}  // namespace

int32_t ReadHttpHeaderLine(THttpHeaderState& state, std::string_view line, bool binary,
                           int64_t maxBody) {
  if (!state.StatusRead) {
    state.StatusRead = true;
    if (!IsStatusOk(line)) {
      DebugLog("[HTTP] " + std::string(line));
      return HTTP_NOT_OK;
    }
    return 0;
  }
  if (line.empty()) {
    // An oversized Content-Length sets TooLarge but leaves HasLength false, so it is reported only
    // here. The size check runs before the binary length check, so an oversized binary body
    // reports HTTP_TOO_LARGE, not HTTP_NO_LENGTH.
    if (state.TooLarge || (state.HasLength && state.Length > maxBody)) return HTTP_TOO_LARGE;
    if (binary && state.Length <= 0) return HTTP_NO_LENGTH;
    return HTTP_LOADED;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = line.substr(colon + 1);
  if (EqualsNoCase(name, "Content-Length")) {
    if (state.HasLength) return 0;  // the first length stands
    const int64_t n = ParseLength(value);
    if (n == -2) state.TooLarge = true;
    if (n < 0) return 0;
    state.HasLength = true;
    state.Length = static_cast<int32_t>(n);
    DebugLog("FileSize: " + std::to_string(state.Length));
  } else if (EqualsNoCase(name, "Transfer-Encoding") && !EqualsNoCase(Trim(value), "identity")) {
    return HTTP_BAD_ENCODING;
  }
  return 0;
}
