#include "updater/ZipReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>

#include "platform/Text.h"

namespace {

unzFile Zip(void* p) {
  return static_cast<unzFile>(p);
}

// An archive without entries is only its end record (22 bytes and a
// comment), which minizip's search for that record does not find at the
// very start of the file.
bool IsEmptyArchive(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[22];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  if (n != sizeof head || head[0] != 'P' || head[1] != 'K' || head[2] != 5 || head[3] != 6)
    return false;
  for (int i = 4; i < 20; ++i)
    if (head[i] != 0) return false;  // disks, entry counts, directory size and offset
  const long comment = head[20] | (head[21] << 8);
  return size == 22 + comment;
}

}  // namespace

bool TZipReader::Open(const std::string& path) {
  Close();
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) {
    open_ = IsEmptyArchive(path);
    return open_;
  }
  std::vector<Entry> entries;
  int r = unzGoToFirstFile(zip);
  while (r == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size() + 1, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
      break;
    unz64_file_pos pos{};
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) break;
    Entry e;
    e.Name = std::move(name);
    // Bit 11 marks a UTF-8 name; any other name is read one unit per byte.
    e.SortKey = (info.flag & 0x800) ? Utf8ToU16(e.Name) : Latin1ToU16(e.Name);
    e.PosInCentralDir = pos.pos_in_zip_directory;
    e.NumFile = pos.num_of_file;
    if ((info.version >> 8) == 3) {  // made on Unix: the file's mode in the high 16 bits
      const auto mode = static_cast<uint32_t>(info.external_fa >> 16);
      e.UnixMode = static_cast<int>(mode & 07777);
      e.Link = (mode & 0170000) == 0120000;
    }
    e.Size = info.uncompressed_size;
    entries.push_back(std::move(e));
    r = unzGoToNextFile(zip);
  }
  if (r != UNZ_END_OF_LIST_OF_FILE) {
    unzClose(zip);
    return false;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.SortKey < b.SortKey; });
  zip_ = zip;
  open_ = true;
  entries_ = std::move(entries);
  return true;
}

void TZipReader::Close() {
  if (zip_) unzClose(Zip(zip_));
  zip_ = nullptr;
  open_ = false;
  entries_.clear();
}

bool TZipReader::ReadEntry(size_t index, uint64_t maxBytes,
                           const std::function<bool(const uint8_t*, size_t)>& write,
                           std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!zip_ || index >= entries_.size()) return fail("no such entry");
  unzFile zip = Zip(zip_);
  unz64_file_pos pos{entries_[index].PosInCentralDir, entries_[index].NumFile};
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK) return fail("entry not found");
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return fail("entry not readable");
  if (info.flag & 1) return fail("entry is encrypted");
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    return fail("unsupported compression method");
  if (info.uncompressed_size > maxBytes) return fail("entry too large");
  if (unzOpenCurrentFile(zip) != UNZ_OK) return fail("entry not readable");
  uint8_t chunk[kChunkSize];
  uint64_t total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
    if (n < 0) {
      unzCloseCurrentFile(zip);
      return fail(n == UNZ_CRCERROR ? "CRC error" : "entry damaged");
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > maxBytes) {
      unzCloseCurrentFile(zip);
      return fail("entry too large");
    }
    if (!write(chunk, static_cast<size_t>(n))) {
      unzCloseCurrentFile(zip);
      return fail("write failed");
    }
  }
  // The CRC is checked when the entry is closed after its last byte.
  if (unzCloseCurrentFile(zip) != UNZ_OK) return fail("CRC error");
  if (total != info.uncompressed_size) return fail("entry damaged");
  return true;
}
