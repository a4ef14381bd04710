/*
 * Parses 8-bit and 16-bit text through one template, following the header's rules; it never fails
 * and stops at the first character that is no digit of the base.
 */
#include "platform/core/TextToInt.h"

namespace {

template <typename Char>
int32_t Convert(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  uint32_t value = 0;  // unsigned arithmetic wraps at 32 bits
  for (; i < text.size(); ++i) {
    const auto c = static_cast<uint32_t>(text[i]);
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    // A digit too large for the base ends the number: "%102" reads binary 10, stops at the 2 and
    // gives 2.
    if (digit >= base) break;
    value = value * base + digit;
  }
  // Negation wraps modulo 2^32, so "-2147483648" gives INT32_MIN.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t TextToInt(std::string_view text) {
  return Convert(text);
}
int32_t TextToInt(std::u16string_view text) {
  return Convert(text);
}
