// An Ogg Vorbis file handed to vorbisfile straight from memory, for the
// tests and fuzz targets that decode a file on their own, apart from the
// program's stream reader.
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct TMemoryOggFile {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
};

namespace memoryogg {

inline size_t Read(void* dst, size_t size, size_t count, void* source) {
  auto* f = static_cast<TMemoryOggFile*>(source);
  const size_t n = std::min(size * count, f->Size - f->At);
  std::memcpy(dst, f->Data + f->At, n);
  f->At += n;
  return size ? n / size : 0;
}

inline int Seek(void* source, ogg_int64_t offset, int origin) {
  auto* f = static_cast<TMemoryOggFile*>(source);
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? static_cast<int64_t>(f->At)
                       : origin == SEEK_END ? static_cast<int64_t>(f->Size)
                                            : -1;
  if (base < 0 || base + offset < 0 || base + offset > static_cast<int64_t>(f->Size)) return -1;
  f->At = static_cast<size_t>(base + offset);
  return 0;
}

inline long Tell(void* source) {
  return static_cast<long>(static_cast<TMemoryOggFile*>(source)->At);
}

}  // namespace memoryogg

// Opens `file` in `vf` as ov_open_callbacks does (0 when it opens): as a
// seekable file, or as a stream that can only be read on.
inline int OpenMemoryOgg(TMemoryOggFile& file, OggVorbis_File& vf, bool seekable = true) {
  const ov_callbacks callbacks = {memoryogg::Read, seekable ? memoryogg::Seek : nullptr, nullptr,
                                  seekable ? memoryogg::Tell : nullptr};
  return ov_open_callbacks(&file, &vf, nullptr, 0, callbacks);
}
