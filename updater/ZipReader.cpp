#include "updater/ZipReader.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Text.h"

namespace {

zip_t* Zip(void* p) {
  return static_cast<zip_t*>(p);
}

}  // namespace

bool TZipReader::Open(const std::string& path) {
  Close();
  int err = 0;
  // Without ZIP_CHECKCONS: libzip's check refuses the ZIP64 local headers
  // the zip tool writes with -fz. Sizes, names and modes come from the
  // central directory, as any reader takes them.
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!zip) return false;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) {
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
    e.Name = raw;
    e.Index = index;
    // A name marked as UTF-8 reads the same strictly and raw; any other name
    // is read one unit per byte.
    e.SortKey = std::strcmp(raw, strict) == 0 ? Utf8ToU16(e.Name) : Latin1ToU16(e.Name);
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
  zip_file_t* file = zip_fopen_index(zip, at, 0);
  if (!file) return fail("entry not readable");
  uint8_t chunk[kChunkSize];
  uint64_t total = 0;
  for (;;) {
    // The CRC is checked when the last byte has been read.
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) {
      const bool crc = zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC;
      zip_fclose(file);
      return fail(crc ? "CRC error" : "entry damaged");
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > maxBytes) {
      zip_fclose(file);
      return fail("entry too large");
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
