// The header block of an update server's answer, as the updater's HTTP client
// reads it: the bytes arrive in parts of the sizes the input chooses. Bit 0 of
// the first byte makes it a binary (package) transfer, the second byte is the
// largest part.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "updater/HTTP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t typ = data[0] & 1;
  const size_t part = std::max<size_t>(1, data[1]);
  const int64_t maxBody = THttpHeader::MaxBody(typ);
  data += 2;
  size -= 2;
  THttpHeader header(typ);
  ByteBuffer buffer;
  int32_t result = 0;
  size_t pos = 0;
  while (result == 0 && pos < size) {
    const size_t n = std::min(part, size - pos);
    buffer.insert(buffer.end(), data + pos, data + pos + n);
    pos += n;
    result = header.Take(buffer);
    if (result == 0)
      fuzz::Check(header.Bytes + buffer.size() <= THttpHeader::kMaxHeaderBytes,
                  "the block never grows past its cap");
  }
  fuzz::Check(result == 0 || result == HTTP_LOADED || result == HTTP_NOT_OK ||
                  result == HTTP_BAD_ENCODING || result == HTTP_TOO_LARGE ||
                  result == HTTP_NO_LENGTH || result == HTTP_HEADER_TOO_LONG ||
                  result == HTTP_BAD_LENGTH,
              "a known result");
  fuzz::Check(!header.HasLength || header.FSize >= 0, "a length is not negative");
  if (result == HTTP_LOADED) {
    fuzz::Check(!header.HasLength || header.FSize <= maxBody, "the body fits its limit");
    fuzz::Check(!typ || (header.HasLength && header.FSize > 0), "a package has a length");
    fuzz::Check(!header.HasLength || static_cast<int64_t>(buffer.size()) <= header.FSize,
                "the body is cut at its length");
  }
  return 0;
}
