// Streams of the stream and file layer: files, fixed memory blocks and
// growing buffers, with byte, big-endian integer and line access.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by the throwing writers when a byte cannot be written.
struct StreamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TStream {
 public:
  virtual ~TStream() = default;

  virtual size_t Read(void* dst, size_t n) = 0;         // bytes actually read
  virtual size_t Write(const void* src, size_t n) = 0;  // bytes actually written
  virtual int64_t Size() = 0;
  virtual int64_t Pos() = 0;
  virtual bool Seek(int64_t pos) = 0;  // absolute offset
  virtual bool Eof() { return Pos() >= Size(); }
  virtual void Close() {}  // harmless when repeated

  // Reads past the end give zero bytes.
  uint8_t ReadByte();
  int32_t ReadBE32();  // common/BigEndian.h's PeekBE32 of the next four bytes
  // One line up to LF (not included); a CR before the LF is dropped; bytes
  // are Latin-1 and become one code unit each.
  std::u16string ReadLine();
  std::vector<uint8_t> ReadAll();  // from the current position to the end

  // Raise StreamError("Error writing to stream") when not every byte is written.
  void WriteByte(uint8_t b);
  void WriteBytes(const void* src, size_t n);
};

enum class FileMode {
  Read,       // existing file, read only
  Write,      // created or truncated, write only
  ReadWrite,  // existing file, read and write
};

// Opens a file of the file system. Paths are given in the program's form:
// "\" separators are mapped to "/". No prefix is interpreted. Null on failure.
std::unique_ptr<TStream> OpenFileStream(std::string_view path, FileMode mode);

// A stream over a memory block of fixed size that it does not own. Reads
// stop at the end of the block; writes beyond it are cut off.
class TMemoryStream final : public TStream {
 public:
  TMemoryStream(const uint8_t* data, size_t size);           // read only
  TMemoryStream(uint8_t* data, size_t size, bool writable);  // readable, optionally writable

  size_t Read(void* dst, size_t n) override;
  size_t Write(const void* src, size_t n) override;
  int64_t Size() override { return static_cast<int64_t>(size_); }
  int64_t Pos() override { return static_cast<int64_t>(pos_); }
  bool Seek(int64_t pos) override;

 private:
  const uint8_t* data_;
  uint8_t* writable_;
  size_t size_;
  size_t pos_ = 0;
};

// A readable and writable stream over a buffer of its own that grows as it is written.
class TBufferStream final : public TStream {
 public:
  TBufferStream() = default;
  explicit TBufferStream(std::vector<uint8_t> initial) : buf_(std::move(initial)) {}

  size_t Read(void* dst, size_t n) override;
  size_t Write(const void* src, size_t n) override;
  int64_t Size() override { return static_cast<int64_t>(buf_.size()); }
  int64_t Pos() override { return static_cast<int64_t>(pos_); }
  bool Seek(int64_t pos) override;

  const std::vector<uint8_t>& Data() const { return buf_; }
  std::vector<uint8_t> Take() {
    pos_ = 0;
    return std::move(buf_);
  }

 private:
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
};
