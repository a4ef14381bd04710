// The ZIP archive reader of the updater, over libzip (ZIP64 included). It
// lists the entries of an archive in ascending order of their names and
// inflates one entry at a time in chunks of 4096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TZipReader {
 public:
  TZipReader() = default;
  ~TZipReader() { Close(); }
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  // libzip turns the stored time of every entry into local time (mktime)
  // as it reads the directory, and with TZ unset the C library looks at
  // /etc/localtime again for each of them, a file lookup per entry. Naming
  // that very file in TZ has it read once. To be called at the program's
  // start, before a second thread runs; a TZ already set stays.
  static void ReadLocalTimeOnce();

  // Opens the archive and lists its entries; false when it is no readable ZIP archive.
  bool Open(const std::string& path);
  void Close();

  size_t EntryCount() const { return entries_.size(); }  // 0 when nothing is open
  // The name as stored, with its folder path and "/" separators; a folder's
  // name ends with "/". Index 0 to count-1 in ascending order of the names
  // (16-bit character codes; a name comes before every longer name that
  // begins with it). The stored name keeps every byte, a NUL included (read
  // from the central directory itself, as libzip reads it as a space), so a
  // name is never cut short or changed.
  const std::string& EntryName(size_t index) const { return entries_[index].Name; }
  // The Unix permission bits stored with the entry, or -1 when it has none.
  int EntryUnixMode(size_t index) const { return entries_[index].UnixMode; }
  // True when the stored Unix attributes mark the entry as a symbolic link.
  bool EntryIsLink(size_t index) const { return entries_[index].Link; }
  // The size the central directory declares for the inflated entry.
  uint64_t EntrySize(size_t index) const { return entries_[index].Size; }

  static constexpr size_t kChunkSize = 4096;

  // Inflates the entry and hands its bytes to `write` in chunks of at most
  // kChunkSize bytes. False (with `error` set) when the entry is encrypted,
  // uses a method other than stored or deflated, is damaged, fails its CRC,
  // is larger than `maxBytes`, inflates to one byte more than its declared
  // size (found then: no byte past the declared size is handed on), or
  // `write` refused a chunk.
  bool ReadEntry(size_t index, uint64_t maxBytes,
                 const std::function<bool(const uint8_t*, size_t)>& write, std::string* error);

 private:
  struct Entry {
    std::string Name;
    std::u16string SortKey;
    uint64_t Index = 0;  // libzip's index of the entry
    int UnixMode = -1;
    bool Link = false;
    uint64_t Size = 0;
  };
  void* zip_ = nullptr;
  std::vector<Entry> entries_;
};
