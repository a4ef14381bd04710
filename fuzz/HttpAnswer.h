// What the updater must make of a server's answer, stated a second time and
// apart from its header reader, so that the HTTP targets compare the client
// with an answer it did not compute: the whole answer is taken at once, cut
// into lines and walked through in the plainest way, with its own status
// and number reading and its own limits.
//
// The rules, as the README states them for the updater:
// - lines end at a line feed; one carriage return before it is dropped;
// - the header block, interim answers included, holds at most 64 KiB, line
//   ends and a waiting incomplete line included;
// - the first line of an answer is "HTTP/<version> NNN" followed by the end
//   of the line or a blank; a 1xx status other than 101 is an interim answer,
//   skipped with its lines up to its empty line; any other status but 200
//   fails the request;
// - "Content-Length" (any case, no blank before the colon) holds a plain
//   decimal number, blanks and tabs around it; more than 2^31 - 1 is too
//   large; a later one must have the same text or, both being usable
//   numbers, the same value; another value is not a length;
// - "Transfer-Encoding" other than "identity" (any case) fails at once;
// - at the empty line: a length past the limit of its kind (64 KiB for a
//   version text, 256 MiB for a package) is too large, a package needs a
//   length above 0, and then the body follows, cut at its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/HTTP.h"

namespace fuzz {

struct HttpAnswer {
  int32_t Result = 0;      // HTTP_LOADED, a failure of Load, or 0: the block has not ended
  bool HasLength = false;  // a usable "Content-Length" was read
  int64_t Length = 0;      // its value
  // Loaded: where the body starts (the size of the header block). 0: where
  // the waiting incomplete line starts (the bytes of the complete lines).
  size_t Taken = 0;
  static constexpr size_t kBlockLimit = 65536;
  static constexpr int64_t kTextLimit = 65536;
  static constexpr int64_t kPackageLimit = 268435456;
  static int64_t BodyLimit(uint8_t typ) { return typ == 1 ? kPackageLimit : kTextLimit; }
};

namespace http_rules {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `text` is `lower` in any case of its letters.
inline bool SameWord(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char e = lower[i];
    const bool letter = e >= 'a' && e <= 'z';
    if (text[i] != e && !(letter && text[i] == e - 'a' + 'A')) return false;
  }
  return true;
}

inline std::string_view Blankless(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The status of a status line, or -1 when the line is none.
inline int Status(std::string_view line) {
  if (line.size() < 5 || line.compare(0, 5, "HTTP/") != 0) return -1;
  size_t blank = 5;
  while (blank < line.size() && line[blank] != ' ') ++blank;
  const std::string_view code = line.substr(std::min(blank + 1, line.size()));
  if (code.size() < 3 || !IsDigit(code[0]) || !IsDigit(code[1]) || !IsDigit(code[2])) return -1;
  if (code.size() > 3 && code[3] != ' ') return -1;
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

// A length value: not a number, a number too large for any body, or a
// usable one (its value in `n`).
enum class Number { None, TooLarge, Usable };
inline Number ReadNumber(std::string_view text, int64_t& n) {
  if (text.empty()) return Number::None;
  for (char c : text)
    if (!IsDigit(c)) return Number::None;
  const size_t zeros = std::min(text.find_first_not_of('0'), text.size() - 1);
  const std::string_view digits = text.substr(zeros);
  const std::string_view largest = "2147483647";
  if (digits.size() > largest.size() ||
      (digits.size() == largest.size() && digits.compare(largest) > 0))
    return Number::TooLarge;
  n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return Number::Usable;
}

}  // namespace http_rules

// The answer of the whole of `all` for a transfer of kind `typ`.
inline HttpAnswer ReadHttpAnswer(std::string_view all, uint8_t typ) {
  using namespace http_rules;
  HttpAnswer a;
  enum class Where { StatusLine, Interim, Headers } where = Where::StatusLine;
  bool lengthSeen = false, tooLarge = false;
  std::string firstLength;
  size_t at = 0;
  for (;;) {
    const size_t lf = all.find('\n', at);
    if (lf == std::string_view::npos) {
      a.Result = all.size() > HttpAnswer::kBlockLimit ? HTTP_HEADER_TOO_LONG : 0;
      a.Taken = at;
      return a;
    }
    // The block runs from the answer's first byte.
    if (lf + 1 > HttpAnswer::kBlockLimit) {
      a.Result = HTTP_HEADER_TOO_LONG;
      return a;
    }
    std::string_view line = all.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = lf + 1;

    if (where == Where::StatusLine) {
      const int status = Status(line);
      if (status / 100 == 1 && status != 101) {
        where = Where::Interim;
      } else if (status == 200) {
        where = Where::Headers;
      } else {
        a.Result = HTTP_NOT_OK;
        return a;
      }
      continue;
    }
    if (where == Where::Interim) {
      if (line.empty()) where = Where::StatusLine;
      continue;
    }
    if (line.empty()) {
      if (tooLarge || (a.HasLength && a.Length > HttpAnswer::BodyLimit(typ)))
        a.Result = HTTP_TOO_LARGE;
      else if (typ == 1 && !(a.HasLength && a.Length > 0))
        a.Result = HTTP_NO_LENGTH;
      else
        a.Result = HTTP_LOADED;
      a.Taken = at;
      return a;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Blankless(line.substr(colon + 1));
    if (SameWord(name, "transfer-encoding") && !SameWord(value, "identity")) {
      a.Result = HTTP_BAD_ENCODING;
      return a;
    }
    if (!SameWord(name, "content-length")) continue;
    int64_t n = 0;
    const Number kind = ReadNumber(value, n);
    if (!lengthSeen) {
      lengthSeen = true;
      firstLength = std::string(value);
      if (kind == Number::TooLarge) tooLarge = true;
      if (kind == Number::Usable) {
        a.HasLength = true;
        a.Length = n;
      }
      continue;
    }
    int64_t first = 0;
    const bool sameValue =
        kind == Number::Usable && ReadNumber(firstLength, first) == Number::Usable && first == n;
    if (value != firstLength && !sameValue) {
      a.Result = HTTP_BAD_LENGTH;
      return a;
    }
  }
}

// The body bytes of a loaded answer that the client holds once `received`
// bytes of the answer have arrived: what came after the block, cut at the
// length.
inline std::string_view HttpBody(std::string_view all, const HttpAnswer& a,
                                 size_t received = std::string_view::npos) {
  std::string_view body = all.substr(0, std::min(received, all.size())).substr(a.Taken);
  if (a.HasLength && static_cast<int64_t>(body.size()) > a.Length)
    body = body.substr(0, static_cast<size_t>(a.Length));
  return body;
}

}  // namespace fuzz
