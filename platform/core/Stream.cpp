/*
 * Byte streams: TStream's helpers are built only on the virtual Read and Write, and three streams
 * supply them, over a stdio file, over a caller's fixed memory block and over an owned buffer that
 * grows. Reads report how many bytes came, and the helpers count a missing byte as 0. WriteBytes
 * is the one place that throws, on any short write.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/BigEndian.h"
#include "platform/core/FileSystem.h"

uint8_t TStream::ReadByte() {
  uint8_t b = 0;
  // A failed or ended read gives 0, so a real zero byte and the end of data look the same.
  return Read(&b, 1) == 1 ? b : 0;
}

int32_t TStream::ReadBE32() {
  uint8_t b[4];
  // The four bytes go to PeekBE32 in the order they were read; missing ones count as 0.
  for (uint8_t& byte : b) byte = ReadByte();
  return PeekBE32(b, 0);
}

std::u16string TStream::ReadLine() {
  std::u16string line;
  uint8_t b;
  while (Read(&b, 1) == 1) {
    if (b == '\n') break;
    // Each byte becomes one UTF-16 unit unchanged; the CR check below makes CRLF and LF lines end
    // alike.
    line.push_back(b);
  }
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  return line;
}

std::vector<uint8_t> TStream::ReadAll() {
  std::vector<uint8_t> out;
  // Only a hint for reserve: the loop reads until Read returns 0, so a wrong or zero Size still
  // gives every byte.
  const int64_t left = Size() - Pos();
  if (left > 0) out.reserve(static_cast<size_t>(left));
  uint8_t chunk[8192];
  for (;;) {
    const size_t n = Read(chunk, sizeof chunk);
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return out;
}

void TStream::WriteBytes(const void* src, size_t n) {
  if (Write(src, n) != n) throw StreamError("Error writing to stream");
}

void TStream::WriteByte(uint8_t b) {
  WriteBytes(&b, 1);
}

namespace {

class TFileStream final : public TStream {
 public:
  explicit TFileStream(std::FILE* f) : f_(f) {}
  ~TFileStream() override { Close(); }

  size_t Read(void* dst, size_t n) override { return f_ ? std::fread(dst, 1, n, f_) : 0; }
  size_t Write(const void* src, size_t n) override { return f_ ? std::fwrite(src, 1, n, f_) : 0; }
  int64_t Size() override {
    if (!f_) return 0;
    const long here = std::ftell(f_);
    // Seeks to the end to learn the size, then returns to the saved position so reading goes on
    // where it was.
    std::fseek(f_, 0, SEEK_END);
    const long end = std::ftell(f_);
    std::fseek(f_, here, SEEK_SET);
    return end;
  }
  int64_t Pos() override { return f_ ? std::ftell(f_) : 0; }
  bool Seek(int64_t pos) override {
    return f_ && std::fseek(f_, static_cast<long>(pos), SEEK_SET) == 0;
  }
  void Close() override {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }

 private:
  std::FILE* f_;
};

}  // namespace

std::unique_ptr<TStream> OpenFileStream(std::string_view path, FileMode mode) {
  const std::string native = NativePath(path);
  if (native.empty()) return nullptr;
  // Read and read-write modes open only an existing path whose FileType is 1; "wb" creates or
  // empties the file.
  if (mode != FileMode::Write && FileType(path) != 1) return nullptr;
  const char* how = mode == FileMode::Read ? "rb" : mode == FileMode::Write ? "wb" : "r+b";
  std::FILE* f = std::fopen(native.c_str(), how);
  if (!f) return nullptr;
  return std::make_unique<TFileStream>(f);
}

TMemoryStream::TMemoryStream(const uint8_t* data, size_t size)
    : data_(data), writable_(nullptr), size_(data ? size : 0) {}

TMemoryStream::TMemoryStream(uint8_t* data, size_t size, bool writable)
    : data_(data), writable_(writable ? data : nullptr), size_(data ? size : 0) {}

size_t TMemoryStream::Read(void* dst, size_t n) {
  const size_t k = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
  if (k) std::memcpy(dst, data_ + pos_, k);
  pos_ += k;
  return k;
}

size_t TMemoryStream::Write(const void* src, size_t n) {
  if (!writable_) return 0;
  // Writes never grow the block: only the part that fits is copied, and the count returned is that
  // part.
  const size_t k = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
  if (k) std::memcpy(writable_ + pos_, src, k);
  pos_ += k;
  return k;
}

bool TMemoryStream::Seek(int64_t pos) {
  // Seeking to exactly the size is allowed and leaves the stream at its end.
  if (pos < 0 || static_cast<uint64_t>(pos) > size_) return false;
  pos_ = static_cast<size_t>(pos);
  return true;
}

size_t TBufferStream::Read(void* dst, size_t n) {
  const size_t k = pos_ < buf_.size() ? std::min(n, buf_.size() - pos_) : 0;
  if (k) std::memcpy(dst, buf_.data() + pos_, k);
  pos_ += k;
  return k;
}

size_t TBufferStream::Write(const void* src, size_t n) {
  // Grows the buffer, so a write at the end appends; Seek stops at the size, so no gap can appear.
  if (pos_ + n > buf_.size()) buf_.resize(pos_ + n);
  if (n) std::memcpy(buf_.data() + pos_, src, n);
  pos_ += n;
  return n;
}

bool TBufferStream::Seek(int64_t pos) {
  if (pos < 0 || static_cast<uint64_t>(pos) > buf_.size()) return false;
  pos_ = static_cast<size_t>(pos);
  return true;
}
