/*
 * Builds the inputs of the stage file tests. BuildStageImage lays out a plain stage image around a
 * JPEG and SealStageImage writes its CRC. CompressStageImage rewrites the body as flagged literal
 * and zero-run tokens and then reseals it. WriteStageFile encrypts the image through the global
 * EncryptLen and writes it. The JPEG makers use libjpeg through TMemoryJpeg or hand-write a
 * progressive file with empty scans, and ZeroPngBytes deflates a blank grey PNG with zlib. The
 * openssl and djpeg wrappers run the programs whose paths were set at configuration.
 */
#include "StageFiles.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TestSupport.h"
#include "platform/core/Picture.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// Big-endian: the most significant byte goes to b[at].
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The float's IEEE bit pattern is written as a big-endian word.
void PutFloat(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(b, at, v);
}

// UTF-16 big-endian, two bytes per unit, with '~' stored as the fullwidth tilde U+FF5E; b must
// already hold room for the whole name.
void PutName(std::vector<uint8_t>& b, size_t at, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] == u'~' ? 0xFF5E : text[i];
    b[at + 2 * i] = static_cast<uint8_t>(c >> 8);
    b[at + 2 * i + 1] = static_cast<uint8_t>(c);
  }
}

// Rounds up to a multiple of 16: 17 gives 32, 16 stays 16 and 0 stays 0.
size_t Round16(size_t n) {
  return (n + 15) / 16 * 16;
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

}  // namespace

uint32_t ReadBE32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

std::vector<uint8_t> SmallJpeg(int w, int h) {
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<uint8_t>(x * 3);
      px[1] = static_cast<uint8_t>(y * 2);
      px[2] = 200;
      px[3] = 255;
    }
  std::vector<uint8_t> out;
  if (!EncodeJpeg(p, 90, out)) throw std::runtime_error("jpeg");
  return out;
}

// Only the first FF C0 (baseline) frame header is patched, with the height at +5 and the width at
// +7. The bound i + 9 <= size keeps byte i + 8 inside, and a file with only a progressive marker
// throws.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int w, int h) {
  for (size_t i = 0; i + 9 <= jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(h >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(h);
      jpeg[i + 7] = static_cast<uint8_t>(w >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(w);
      return jpeg;
    }
  throw std::runtime_error("no frame marker");
}

namespace {

// Repeats the last scan of a JPEG file: from the last start-of-scan marker
// (which entropy-coded data never holds) to the end-of-image marker.
void RepeatLastScan(std::vector<uint8_t>& jpeg, int copies) {
  // The file must end in the two-byte end-of-image marker; the search starts there and walks back
  // to the last FF DA. Copies are appended before a new end marker, so copies = 2 leaves the last
  // scan three times.
  if (copies <= 0) return;
  size_t start = jpeg.size() - 2;
  while (start > 0 && !(jpeg[start] == 0xFF && jpeg[start + 1] == 0xDA)) --start;
  const std::vector<uint8_t> scan(jpeg.begin() + static_cast<std::ptrdiff_t>(start),
                                  jpeg.end() - 2);
  jpeg.resize(jpeg.size() - 2);
  for (int k = 0; k < copies; ++k) jpeg.insert(jpeg.end(), scan.begin(), scan.end());
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
}

// A libjpeg compressor writing a w x h file to memory, its defaults set for
// the input's components and colour space.
struct TMemoryJpeg {
  // jpeg_set_defaults reads in_color_space, so the input's components and colour space must be set
  // before it.
  TMemoryJpeg(int w, int h, int components, J_COLOR_SPACE space) {
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
  }

  // The finished file, with `extraCopies` more copies of its last scan.
  std::vector<uint8_t> Finish(int extraCopies) {
    // Finishing writes the end-of-image marker into libjpeg's memory buffer. The bytes are copied
    // out before that buffer is freed, and the repeated scans are appended to the copy.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    RepeatLastScan(out, extraCopies);
    return out;
  }

  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  unsigned char* mem = nullptr;
  unsigned long size = 0;
};

}  // namespace

std::vector<uint8_t> ConstantCoefficientJpeg(int w, int h, int ac, bool arithmetic,
                                             int extraCopies) {
  // A grey file written from coefficients, not from pixels: every DC is zero and every AC
  // coefficient equals ac. The two-scan script (DC 0..0, then AC 1..63) makes libjpeg write it as
  // progressive. Repeating the AC scan gives the work-heavy files.
  TMemoryJpeg jpeg(w, h, 1, JCS_GRAYSCALE);
  jpeg_compress_struct& cinfo = jpeg.cinfo;
  jpeg_set_quality(&cinfo, 100, TRUE);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_scan_info scans[2]{};
  for (jpeg_scan_info& s : scans) s.comps_in_scan = 1;
  scans[1].Ss = 1;
  scans[1].Se = 63;
  cinfo.scan_info = scans;
  cinfo.num_scans = 2;
  const JDIMENSION across = static_cast<JDIMENSION>((w + 7) / 8);
  const JDIMENSION down = static_cast<JDIMENSION>((h + 7) / 8);
  // The block array is ceil(w / 8) x ceil(h / 8), e.g. 80 x 60 blocks for 640 x 480, and is
  // zero-filled when realised.
  jvirt_barray_ptr blocks = (*cinfo.mem->request_virt_barray)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, TRUE, across, down, 1);
  // jpeg_write_coefficients realises the virtual array, so the blocks can be accessed only after
  // this call.
  jpeg_write_coefficients(&cinfo, &blocks);
  for (JDIMENSION row = 0; row < down; ++row) {
    JBLOCKARRAY line = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                        blocks, row, 1, TRUE);
    for (JDIMENSION x = 0; x < across; ++x)
      for (int k = 1; k < DCTSIZE2; ++k) line[0][x][k] = static_cast<JCOEF>(ac);
  }
  return jpeg.Finish(extraCopies);
}

std::vector<uint8_t> LibjpegEncode(const std::vector<uint8_t>& samples, const TLibjpegSpec& spec) {
  // The component count picks the input colour space: 1 is grey, 4 is CMYK and anything else is
  // RGB.
  TMemoryJpeg jpeg(spec.Width, spec.Height, spec.Components,
                   spec.Components == 1   ? JCS_GRAYSCALE
                   : spec.Components == 4 ? JCS_CMYK
                                          : JCS_RGB);
  jpeg_compress_struct& cinfo = jpeg.cinfo;
  if (spec.Components == 4) jpeg_set_colorspace(&cinfo, spec.Ycck ? JCS_YCCK : JCS_CMYK);
  // jpeg_set_colorspace turns the Adobe marker on for CMYK and YCCK, so the spec's choice is
  // applied after it.
  if (spec.Components == 4) cinfo.write_Adobe_marker = spec.AdobeMarker ? TRUE : FALSE;
  if (spec.FullSize)
    for (int c = 0; c < cinfo.num_components; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_set_quality(&cinfo, spec.Quality, TRUE);
  cinfo.arith_code = spec.Arithmetic ? TRUE : FALSE;
  // The progression script depends on the final component count, so it comes after the colour
  // space.
  if (spec.Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // samples must hold Width * Height * Components bytes, row after row.
  const size_t stride = static_cast<size_t>(spec.Width) * spec.Components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&samples[cinfo.next_scanline * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  return jpeg.Finish(spec.ExtraCopiesOfLastScan);
}

std::vector<uint8_t> NoiseSamples(int w, int h, int components, uint32_t seed) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * components);
  for (auto& v : out) {
    // A linear congruential step; each sample is bits 16 to 23 of the state, so the same seed
    // always gives the same bytes.
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

// A minimal grey progressive file with no coded data, so its size does not depend on the frame: an
// 8000 x 8000 one takes a few hundred bytes. The quantisation table is all ones, the frame has one
// component with sampling 1 x 1, and the Huffman tables code only the symbol 0. A DC scan is
// followed by extraScans AC scans of 1..63.
std::vector<uint8_t> ProgressiveJpegBytes(int w, int h, int extraScans, bool hiddenFrame) {
  std::vector<uint8_t> b = {0xFF, 0xD8};
  auto add = [&b](std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); };
  const auto hi = [](int v) { return static_cast<uint8_t>(v >> 8); };
  const auto lo = [](int v) { return static_cast<uint8_t>(v); };
  if (hiddenFrame) {
    // The comment's length 15 counts its own 2 length bytes plus the 13-byte 160 x 120 frame
    // header inside it, which a plain byte scan reads as a frame.
    add({0xFF, 0xFE, 0x00, 0x0F});  // a comment of 13 bytes
    add({0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 120, 0x00, 160, 0x01, 0x01, 0x11, 0x00});
  }
  add({0xFF, 0xDB, 0x00, 0x43, 0x00});  // one quantisation table of ones
  b.insert(b.end(), 64, 0x01);
  // This FF in front of the real frame marker hides that marker from the header scan.
  if (hiddenFrame) add({0xFF});  // fill byte
  add({0xFF, 0xC2, 0x00, 0x0B, 0x08, hi(h), lo(h), hi(w), lo(w), 0x01, 0x01, 0x11, 0x00});
  // A DC and an AC table, each of one code of one bit for the symbol 0.
  for (const uint8_t table : {uint8_t{0x00}, uint8_t{0x10}}) {
    // Length 20 is 2 length bytes, the class and id byte, 16 code counts (one code of one bit) and
    // one symbol.
    add({0xFF, 0xC4, 0x00, 0x14, table, 0x01});
    b.insert(b.end(), 15, 0x00);
    add({0x00});
  }
  // The scan header has no entropy-coded data after it; the next marker follows at once.
  add({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
  for (int i = 0; i < extraScans; ++i)
    add({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
  add({0xFF, 0xD9});
  return b;
}

// Rows are a filter byte 0 followed by w zero samples. Each chunk is a big-endian length, then the
// type and data, then a CRC of the type and data. The width keeps all 32 bits, so 131088 is
// written as is.
std::vector<uint8_t> ZeroPngBytes(uint32_t w, uint32_t h) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    png.resize(png.size() + 4);
    Put32(png, png.size() - 4, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &png[start], static_cast<uInt>(png.size() - start));
    png.resize(png.size() + 4);
    Put32(png, png.size() - 4, static_cast<uint32_t>(crc));
  };
  std::vector<uint8_t> ihdr(13, 0);
  Put32(ihdr, 0, w);
  Put32(ihdr, 4, h);
  ihdr[8] = 8;  // bit depth; colour type 0 (grey), no interlace
  chunk("IHDR", ihdr);
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit");
  const std::vector<uint8_t> row(static_cast<size_t>(w) + 1, 0);  // filter byte 0, zeros
  std::vector<uint8_t> idat;
  std::vector<uint8_t> out(1 << 16);
  // The extra pass at y == h feeds no input and finishes the stream; each pass drains the 64 KiB
  // buffer until deflate leaves room in it.
  for (uint32_t y = 0; y <= h; ++y) {
    z.next_in = const_cast<Bytef*>(row.data());
    z.avail_in = y < h ? static_cast<uInt>(row.size()) : 0;
    const int flush = y < h ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      idat.insert(idat.end(), out.data(), out.data() + (out.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
}

std::vector<uint8_t> BuildStageImage(const TImageSpec& spec) {
  const std::vector<uint8_t> jpeg = spec.Jpeg.empty() ? SmallJpeg() : spec.Jpeg;
  const size_t records = spec.Records.size();
  // The JPEG offset counts from byte 84 and leaves 128 bytes plus 4 per record, rounded to 16. For
  // example, 3 records give 140 and then 144, and a 500-byte JPEG then gives a total of
  // Round16(728) = 736.
  const size_t jpegOffset = Round16(128 + 4 * records);
  const size_t total = Round16(84 + jpegOffset + jpeg.size());
  std::vector<uint8_t> b(total + 32, 0);
  b[1] = 0xED;
  b[2] = 0x03;
  b[3] = 0x23;
  const uint8_t tag[] = {0xED, 0x03, 0x00, 0xDB};
  std::memcpy(&b[20], tag, 4);
  Put32(b, 24, static_cast<uint32_t>(total));
  Put32(b, 28, static_cast<uint32_t>(total));
  PutName(b, 42, spec.Comment);
  std::memcpy(&b[84], spec.CheckText.data(), 4);
  Put32(b, 88, static_cast<uint32_t>(total - 52));
  Put32(b, 92, static_cast<uint32_t>(jpegOffset));
  Put32(b, 96, static_cast<uint32_t>(jpeg.size()));
  b[103] = 0x80;
  b[104] = spec.Theme;
  b[105] = spec.Size;
  // A negative CountByte writes the real record count; a non-negative one is written as it is.
  b[106] = static_cast<uint8_t>(spec.CountByte >= 0 ? spec.CountByte : static_cast<int>(records));
  b[108] = static_cast<uint8_t>(spec.MusicId >> 8);
  b[109] = static_cast<uint8_t>(spec.MusicId);
  PutName(b, 112, spec.Name);
  for (int i = 0; i < 8; ++i) {
    PutFloat(b, 148 + 4 * i, spec.Spawns[i]);
    PutFloat(b, 180 + 4 * i, spec.Spawns[i]);
  }
  // Records start at 212, that is 84 + 128, the area that jpegOffset leaves room for.
  for (size_t i = 0; i < records; ++i) std::memcpy(&b[212 + 4 * i], spec.Records[i].data(), 4);
  std::memcpy(&b[84 + jpegOffset], jpeg.data(), jpeg.size());
  // The CRC is written last, once every field it covers is in place.
  SealStageImage(b);
  return b;
}

void SealStageImage(std::vector<uint8_t>& image) {
  // The length at offset 28 sets how much is checksummed: 32 + stored bytes, clamped to the
  // buffer's size.
  const uint32_t stored = ReadBE32(image, 28);
  const uint8_t placeholder[] = {0xDE, 0xAD, 0xBE, 0xEF};
  // The checksum field is filled with fixed bytes before the CRC is taken, so the checksum never
  // depends on the field's old value.
  std::memcpy(&image[16], placeholder, 4);
  const size_t length = std::min<size_t>(32 + size_t{stored}, image.size());
  const uLong crc = crc32(0L, image.data(), static_cast<uInt>(length));
  Put32(image, 16, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> CompressStageImage(const std::vector<uint8_t>& image, uint8_t pad) {
  const uint32_t total = ReadBE32(image, 24);
  std::vector<uint8_t> out;
  out.reserve(image.size() * 2);
  out.assign(image.begin(), image.begin() + 32);
  // Byte 24 keeps the uncompressed total, which bounds the tokens read from offset 32.
  for (uint8_t skipped : {0x11, 0x22, 0x33, 0x44}) out.push_back(skipped);  // readers skip these

  // Tokens: literals, and for a run of zeros behind a zero a back-reference
  // at displacement 1 in the shortest form that fits.
  std::vector<std::vector<uint8_t>> tokens;
  std::vector<bool> isRef;
  const size_t end = 32 + total;
  size_t i = 32;
  while (i < end) {
    size_t run = 0;
    // A run is a reference only after a zero byte, so the first body byte and runs of one or two
    // zeros stay literals; a run is capped at 65808, i.e. 273 + 65535.
    if (i > 32 && image[i - 1] == 0)
      while (i + run < end && image[i + run] == 0 && run < 65808) ++run;
    if (run >= 3) {
      if (run <= 16) {
        // Three forms, each ending in 0x00. A run of 5 gives 0x40 0x00, a run of 20 gives 0x00
        // 0x30 0x00, and a run of 300 gives 0x10 0x01 0xB0 0x00.
        tokens.push_back({static_cast<uint8_t>((run - 1) << 4), 0x00});
      } else if (run <= 272) {
        const size_t c = run - 17;
        tokens.push_back({static_cast<uint8_t>(c >> 4), static_cast<uint8_t>((c & 15) << 4), 0x00});
      } else {
        const size_t c = run - 273;
        tokens.push_back({static_cast<uint8_t>(0x10 | c >> 12), static_cast<uint8_t>(c >> 4),
                          static_cast<uint8_t>((c & 15) << 4), 0x00});
      }
      isRef.push_back(true);
      i += run;
    } else {
      tokens.push_back({image[i]});
      isRef.push_back(false);
      ++i;
    }
  }
  // One flag byte covers up to 8 tokens, the most significant bit for the first, and a set bit
  // marks a reference; the tokens' bytes follow their flag byte.
  auto emit = [&](size_t from, size_t to) {
    for (size_t g = from; g < to; g += 8) {
      uint8_t flags = 0;
      for (size_t k = 0; k < 8 && g + k < to; ++k)
        if (isRef[g + k]) flags |= static_cast<uint8_t>(0x80 >> k);
      out.push_back(flags);
      for (size_t k = 0; k < 8 && g + k < to; ++k)
        out.insert(out.end(), tokens[g + k].begin(), tokens[g + k].end());
    }
  };
  emit(0, tokens.size());
  // Padding behind the last token, never decoded.
  for (int k = 0; k < 3; ++k) out.push_back(pad);
  while (out.size() % 16 != 0) out.push_back(pad);
  // Offset 28 becomes the compressed body's length, so the reseal checksums the compressed bytes.
  Put32(out, 28, static_cast<uint32_t>(out.size() - 32));
  SealStageImage(out);
  return out;
}

void WriteStageFile(const std::string& path, const std::vector<uint8_t>& image) {
  // EncryptStageData gets only a pointer and takes its length from the global EncryptLen, so that
  // must be set first.
  EncryptLen = static_cast<int32_t>(image.size());
  StageBuffer cipher = EncryptStageData(image.data());
  if (!cipher) throw std::runtime_error("encrypt");
  WriteFileBytes(path, std::vector<uint8_t>(cipher.get(), cipher.get() + image.size()));
}

std::string CipherKeyHex() {
  return STAGE_CIPHER_KEY_HEX;
}
std::string CipherIvHex() {
  return STAGE_CIPHER_IV_HEX;
}
// The programs found when the build was configured (NOTFOUND when not).
bool HaveOpenssl() {
  return access(OPENSSL_PROGRAM, X_OK) == 0;
}
bool HaveDjpeg() {
  return access(DJPEG_PROGRAM, X_OK) == 0;
}

// AES-128-CBC with padding off, under the stage cipher's key and IV. The plain text goes to a
// ".plain" file beside the input, which is read back and removed. On a non-zero exit, false is
// returned and plain is left untouched.
bool OpensslDecrypt(const std::string& in, std::vector<uint8_t>& plain) {
  const std::string out = in + ".plain";
  const std::string cmd = std::string(OPENSSL_PROGRAM) + " enc -d -aes-128-cbc -nopad -K " +
                          CipherKeyHex() + " -iv " + CipherIvHex() + " -in " + Quote(in) +
                          " -out " + Quote(out) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  plain = ReadFileBytes(out);
  std::remove(out.c_str());
  return true;
}

// The PNM header's magic word is followed by the width and the height. P6 is a colour result and
// P5 a grey one, and any other magic counts as failure; the scratch files stay in place.
bool DjpegDecode(const std::vector<uint8_t>& jpeg, const std::string& scratch, int& w, int& h) {
  const std::string in = scratch + ".jpg", out = scratch + ".ppm";
  WriteFileBytes(in, jpeg);
  const std::string cmd = std::string(DJPEG_PROGRAM) + " -pnm -outfile " + Quote(out) + " " +
                          Quote(in) + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  std::ifstream ppm(out, std::ios::binary);
  std::string magic;
  ppm >> magic >> w >> h;
  return magic == "P6" || magic == "P5";
}
