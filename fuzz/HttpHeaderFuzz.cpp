// The header block of an update server's answer, as the updater's HTTP client
// reads it: the bytes arrive in parts of the sizes the input chooses. Bit 0 of
// the first byte makes it a binary (package) transfer, the second byte is the
// largest part. The result, the length, the bytes taken and the body are
// checked against the rules stated apart in HttpAnswer.h, read from the whole
// answer at once; every byte is searched for a line end once at most.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "HttpAnswer.h"
#include "updater/HTTP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t typ = data[0] & 1;
  const size_t part = std::max<size_t>(1, data[1]);
  data += 2;
  size -= 2;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const fuzz::HttpAnswer want = fuzz::ReadHttpAnswer(all, typ);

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
      fuzz::Check(header.Bytes + buffer.size() == pos, "every byte received is kept or taken");
    fuzz::Check(header.Searched <= pos, "no byte is searched twice");
  }
  fuzz::Check(result == want.Result, "the result the rules give");
  fuzz::Check(header.HasLength == want.HasLength && header.FSize == want.Length,
              "the length the rules give");
  const auto held = [&buffer] {
    return std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size());
  };
  if (result == 0) {
    fuzz::Check(header.Bytes == want.Taken, "the complete lines are taken");
    fuzz::Check(held() == all.substr(want.Taken), "the incomplete line waits");
  } else if (result == HTTP_LOADED) {
    fuzz::Check(header.Bytes == want.Taken, "the block ends at its empty line");
    fuzz::Check(held() == fuzz::HttpBody(all, want, pos), "the body received, cut at its length");
  }
  return 0;
}
