#include "updater/ZipReader.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Text.h"

namespace {

zip_t* Zip(void* p) {
  return static_cast<zip_t*>(p);
}

uint64_t Le(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool ReadAt(int fd, uint64_t offset, size_t size, std::vector<uint8_t>* out) {
  out->resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, out->data() + got, size - got, static_cast<off_t>(offset + got));
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The names of the central directory's records, byte for byte, read from
// the end record at `end` (and the ZIP64 end record it points to, if any);
// false when they do not make a whole directory of `count` records.
bool ReadCentralNames(int fd, uint64_t fileSize, uint64_t end, uint64_t count,
                      std::vector<std::string>* names) {
  std::vector<uint8_t> b;
  if (!ReadAt(fd, end, 22, &b)) return false;
  uint64_t entries = Le(&b[10], 2), size = Le(&b[12], 4), offset = Le(&b[16], 4);
  std::vector<uint8_t> locator;
  if (end >= 20 && ReadAt(fd, end - 20, 20, &locator) && Le(&locator[0], 4) == 0x07064b50) {
    std::vector<uint8_t> z;
    if (!ReadAt(fd, Le(&locator[8], 8), 56, &z) || Le(&z[0], 4) != 0x06064b50) return false;
    entries = Le(&z[32], 8), size = Le(&z[40], 8), offset = Le(&z[48], 8);
  }
  if (entries != count || offset > fileSize || size > fileSize - offset) return false;
  std::vector<uint8_t> cd;
  if (!ReadAt(fd, offset, static_cast<size_t>(size), &cd)) return false;
  names->clear();
  size_t at = 0;
  for (uint64_t i = 0; i < entries; ++i) {
    if (cd.size() - at < 46 || Le(&cd[at], 4) != 0x02014b50) return false;
    const size_t n = Le(&cd[at + 28], 2), extra = Le(&cd[at + 30], 2),
                 comment = Le(&cd[at + 32], 2);
    if (cd.size() - at - 46 < n + extra + comment) return false;
    names->emplace_back(reinterpret_cast<const char*>(&cd[at + 46]), n);
    at += 46 + n + extra + comment;
  }
  return true;
}

// The stored names of the archive's `count` entries in libzip's order,
// every byte kept: libzip reads a NUL inside a name as a space, so a name
// with one would otherwise install under another name. Of the end records
// near the end of the file, the last one whose directory agrees with
// libzip's (the same number of names, each the same but for a NUL) counts.
bool RawNames(const std::string& path, zip_t* zip, uint64_t count,
              std::vector<std::string>* names) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t fileSize = lseek(fd, 0, SEEK_END);
  bool found = false;
  std::vector<uint8_t> tail;
  const uint64_t tailSize = std::min<uint64_t>(fileSize < 0 ? 0 : fileSize, 65535 + 22);
  const uint64_t tailStart = static_cast<uint64_t>(fileSize) - tailSize;
  if (fileSize >= 22 && ReadAt(fd, tailStart, tailSize, &tail)) {
    for (size_t p = tail.size() - 22 + 1; p-- > 0 && !found;) {
      if (Le(&tail[p], 4) != 0x06054b50) continue;
      if (!ReadCentralNames(fd, static_cast<uint64_t>(fileSize), tailStart + p, count, names))
        continue;
      found = true;
      for (uint64_t i = 0; i < count && found; ++i) {
        std::string seen = (*names)[i];
        std::replace(seen.begin(), seen.end(), '\0', ' ');
        const char* libzip = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
        found = libzip && seen == libzip;
      }
    }
  }
  close(fd);
  return found;
}

// The package as libzip reads it, through a window of its bytes kept in
// memory: libzip seeks before each entry's header and data, and with the
// plain file source every seek costs a system call and drops the buffer,
// three calls and a read per entry. Here a seek only moves the position,
// and the linear reading of the entries costs one read per window.
class WindowedFile {
 public:
  static constexpr size_t kWindow = 256 * 1024;

  // A libzip source over the file at `path` (its descriptor owned by the
  // source), or null.
  static zip_source_t* Create(const std::string& path, zip_error_t* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      zip_error_set(error, ZIP_ER_OPEN, errno);
      return nullptr;
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0) {
      zip_error_set(error, ZIP_ER_SEEK, errno);
      close(fd);
      return nullptr;
    }
    auto* file = new WindowedFile(fd, static_cast<uint64_t>(size));
    zip_source_t* source = zip_source_function_create(&WindowedFile::Call, file, error);
    if (!source) delete file;
    return source;
  }

 private:
  WindowedFile(int fd, uint64_t size) : fd_(fd), size_(size) { zip_error_init(&error_); }
  ~WindowedFile() {
    zip_error_fini(&error_);
    close(fd_);
  }

  static zip_int64_t Call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    return static_cast<WindowedFile*>(self)->Do(data, len, cmd);
  }

  zip_int64_t Do(void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
        at_ = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return Read(static_cast<uint8_t*>(data), len);
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->size = size_;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, len);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(at_, size_, data, len, &error_);
        if (to < 0) return -1;
        at_ = static_cast<uint64_t>(to);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(at_);
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  zip_int64_t Read(uint8_t* out, zip_uint64_t len) {
    uint64_t done = 0;
    while (done < len && at_ < size_) {
      if (at_ < start_ || at_ >= start_ + filled_) {
        // The window moves to the position, at a page boundary.
        start_ = at_ & ~static_cast<uint64_t>(4095);
        filled_ = 0;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - start_));
        while (filled_ < want) {
          const ssize_t n = pread(fd_, window_.data() + filled_, want - filled_,
                                  static_cast<off_t>(start_ + filled_));
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            zip_error_set(&error_, ZIP_ER_READ, errno);
            return -1;
          }
          if (n == 0) break;
          filled_ += static_cast<size_t>(n);
        }
        if (at_ >= start_ + filled_) break;  // the file is shorter than it was
      }
      const uint64_t n = std::min<uint64_t>(len - done, start_ + filled_ - at_);
      std::memcpy(out + done, window_.data() + (at_ - start_), static_cast<size_t>(n));
      done += n;
      at_ += n;
    }
    return static_cast<zip_int64_t>(done);
  }

  const int fd_;
  const uint64_t size_;
  uint64_t at_ = 0;
  uint64_t start_ = 0;  // of the window in the file
  size_t filled_ = 0;   // bytes of the window read
  std::vector<uint8_t> window_ = std::vector<uint8_t>(kWindow);
  zip_error_t error_;
};

}  // namespace

void TZipReader::ReadLocalTimeOnce() {
  setenv("TZ", ":/etc/localtime", 0);  // a TZ already set stays
}

bool TZipReader::Open(const std::string& path) {
  Close();
  // Without ZIP_CHECKCONS: libzip's check refuses the ZIP64 local headers
  // the zip tool writes with -fz. Sizes, names and modes come from the
  // central directory, as any reader takes them.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = WindowedFile::Create(path, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) {
    zip_source_free(source);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) {
    zip_discard(zip);
    return false;
  }
  std::vector<std::string> rawNames;
  if (!RawNames(path, zip, static_cast<uint64_t>(count), &rawNames)) {
    zip_discard(zip);
    return false;
  }
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(zip, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict || zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
      zip_discard(zip);
      return false;
    }
    Entry e;
    e.Name = std::move(rawNames[index]);
    e.Index = index;
    // A name marked as UTF-8 reads the same strictly and raw; any other name
    // is read one unit per byte.
    e.SortKey = std::strcmp(raw, strict) == 0 ? Utf8ToU16(raw) : Latin1ToU16(raw);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {  // made on Unix: the file's mode in the high 16 bits
      const uint32_t mode = attributes >> 16;
      e.UnixMode = static_cast<int>(mode & 07777);
      e.Link = (mode & 0170000) == 0120000;
    }
    e.Size = st.size;  // the real size also where a ZIP64 record holds it
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.SortKey < b.SortKey; });
  zip_ = zip;
  entries_ = std::move(entries);
  return true;
}

void TZipReader::Close() {
  if (zip_) zip_discard(Zip(zip_));
  zip_ = nullptr;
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
  zip_t* zip = Zip(zip_);
  const zip_uint64_t at = entries_[index].Index;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, at, 0, &st) != 0) return fail("entry not readable");
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return fail("entry is encrypted");
  if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
      (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
    return fail("unsupported compression method");
  if (st.size > maxBytes) return fail("entry too large");
  // Read no further than the declared size: one byte more is a lie.
  maxBytes = std::min<uint64_t>(maxBytes, st.size);
  zip_file_t* file = zip_fopen_index(zip, at, 0);
  if (!file) return fail("entry not readable");
  uint8_t chunk[kChunkSize];
  uint64_t total = 0;
  for (;;) {
    // The CRC is checked when the last byte has been read.
    const zip_int64_t n =
        zip_fread(file, chunk, std::min<uint64_t>(sizeof chunk, maxBytes - total + 1));
    if (n < 0) {
      const bool crc = zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC;
      zip_fclose(file);
      return fail(crc ? "CRC error" : "entry damaged");
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > maxBytes) {
      zip_fclose(file);
      return fail(total > st.size ? "entry larger than it declares" : "entry too large");
    }
    if (!write(chunk, static_cast<size_t>(n))) {
      zip_fclose(file);
      return fail("write failed");
    }
  }
  const int closed = zip_fclose(file);
  if (closed == ZIP_ER_CRC) return fail("CRC error");
  if (closed != 0 || total != st.size) return fail("entry damaged");
  return true;
}
