// Text conversions. The program's texts are sequences of 16-bit code units
// (std::u16string); paths, messages and diagnostics travel as UTF-8
// (std::string).
#pragma once

#include <string>
#include <string_view>

std::u16string Latin1ToU16(std::string_view bytes);  // one unit per byte
std::u16string AsciiToU16(std::string_view text);    // same as Latin1ToU16, for literals
std::u16string Utf8ToU16(std::string_view utf8);     // invalid bytes become U+FFFD
std::string U16ToUtf8(std::u16string_view text);     // unpaired surrogates become U+FFFD
std::string LowBytes(std::u16string_view text);      // the low byte of each unit

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
std::u16string AsciiUpper(std::u16string_view text);
