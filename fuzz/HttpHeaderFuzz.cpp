// The header block of an update server's answer, line by line as the
// updater's HTTP client reads it. Bit 0 of the first byte makes it a binary
// (package) transfer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "HTTP.h"
#include "HttpHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool binary = data[0] & 1;
  const int64_t maxBody = binary ? THTTP::kMaxPackageBytes : THTTP::kMaxTextBytes;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  THttpHeaderState state;
  int32_t step = 0;
  // Lines end in a line feed, a carriage return before it is dropped.
  for (;;) {
    const size_t lf = rest.find('\n');
    if (lf == std::string_view::npos) break;
    std::string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest.remove_prefix(lf + 1);
    step = ReadHttpHeaderLine(state, line, binary, maxBody);
    if (step != 0) break;
  }
  fuzz::Check(step == 0 || step == HTTP_LOADED || step == HTTP_NOT_OK ||
                  step == HTTP_BAD_ENCODING || step == HTTP_TOO_LARGE || step == HTTP_NO_LENGTH,
              "a known result");
  fuzz::Check(!state.HasLength || state.Length >= 0, "a length is not negative");
  if (step == HTTP_LOADED) {
    fuzz::Check(state.StatusRead && !state.TooLarge, "a usable header");
    fuzz::Check(!state.HasLength || state.Length <= maxBody, "the body fits its limit");
    fuzz::Check(!binary || (state.HasLength && state.Length > 0), "a package has a length");
  }
  return 0;
}
