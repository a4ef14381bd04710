// The text-to-integer conversion of the program: leading blanks are skipped,
// an optional sign follows, then decimal digits up to the first other
// character. A leading "$" reads hexadecimal digits, a leading "%" binary
// digits. No digits give 0; the value wraps at 32 bits.
#pragma once

#include <cstdint>
#include <string_view>

int32_t TextToInt(std::string_view text);
int32_t TextToInt(std::u16string_view text);
