#include "platform/core/Picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  PictureRefusal refusal = PictureRefusal::Invalid;  // why the decode was left
  int countedScan = 0;                               // the last scan whose blocks were counted
  uint64_t scanBlocks = 0;                           // blocks of the scans counted so far
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void JpegRefuse(j_common_ptr cinfo, PictureRefusal why) {
  reinterpret_cast<JpegError*>(cinfo->err)->refusal = why;
  JpegErrorExit(cinfo);
}

void JpegSilence(j_common_ptr) {}

// libjpeg calls the monitor before it decodes each row of a scan, so a scan
// is counted before any of its data is decoded: in a progressive file once
// its header is read, in a single-scan file before the first output row.
void JpegCountScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (d->input_scan_number > PICTURE_MAX_SCANS) JpegRefuse(cinfo, PictureRefusal::TooManyScans);
  if (d->input_scan_number == err->countedScan || d->comps_in_scan <= 0) return;
  err->countedScan = d->input_scan_number;
  // The blocks of the scan's MCUs, the padding of the MCUs at the frame's
  // edges included.
  err->scanBlocks += static_cast<uint64_t>(d->MCUs_per_row) * d->MCU_rows_in_scan *
                     static_cast<uint64_t>(d->blocks_in_MCU);
  if (err->scanBlocks > PICTURE_MAX_SCAN_BLOCKS) JpegRefuse(cinfo, PictureRefusal::TooMuchWork);
}

// Stands between libjpeg's modules and its memory manager: every request
// for memory is added up, and one that would pass the budget (0: none) ends
// the decode. The manager's own methods are kept to serve the requests.
struct JpegMeter {
  jpeg_memory_mgr manager{};
  uint64_t requested = 0;
  uint64_t budget = 0;
};

JpegMeter& MeterOf(j_common_ptr cinfo) {
  return *static_cast<JpegMeter*>(cinfo->client_data);
}

void JpegTake(j_common_ptr cinfo, uint64_t bytes) {
  JpegMeter& meter = MeterOf(cinfo);
  meter.requested += bytes;
  if (meter.budget > 0 && meter.requested > meter.budget) JpegErrorExit(cinfo);
}

void* JpegSmall(j_common_ptr cinfo, int pool, size_t bytes) {
  JpegTake(cinfo, bytes);
  return MeterOf(cinfo).manager.alloc_small(cinfo, pool, bytes);
}

void* JpegLarge(j_common_ptr cinfo, int pool, size_t bytes) {
  JpegTake(cinfo, bytes);
  return MeterOf(cinfo).manager.alloc_large(cinfo, pool, bytes);
}

uint64_t ArrayBytes(JDIMENSION perRow, JDIMENSION rows, size_t element, size_t rowPointer) {
  return static_cast<uint64_t>(perRow) * rows * element + static_cast<uint64_t>(rows) * rowPointer;
}

JSAMPARRAY JpegSampleArray(j_common_ptr cinfo, int pool, JDIMENSION perRow, JDIMENSION rows) {
  JpegTake(cinfo, ArrayBytes(perRow, rows, sizeof(JSAMPLE), sizeof(JSAMPROW)));
  return MeterOf(cinfo).manager.alloc_sarray(cinfo, pool, perRow, rows);
}

JBLOCKARRAY JpegBlockArray(j_common_ptr cinfo, int pool, JDIMENSION perRow, JDIMENSION rows) {
  JpegTake(cinfo, ArrayBytes(perRow, rows, sizeof(JBLOCK), sizeof(JBLOCKROW)));
  return MeterOf(cinfo).manager.alloc_barray(cinfo, pool, perRow, rows);
}

// A whole-picture array (the coefficients of a progressive file) is made
// later, all at once; its full size counts when it is asked for.
jvirt_sarray_ptr JpegVirtualSamples(j_common_ptr cinfo, int pool, boolean zero, JDIMENSION perRow,
                                    JDIMENSION rows, JDIMENSION access) {
  JpegTake(cinfo, ArrayBytes(perRow, rows, sizeof(JSAMPLE), sizeof(JSAMPROW)));
  return MeterOf(cinfo).manager.request_virt_sarray(cinfo, pool, zero, perRow, rows, access);
}

jvirt_barray_ptr JpegVirtualBlocks(j_common_ptr cinfo, int pool, boolean zero, JDIMENSION perRow,
                                   JDIMENSION rows, JDIMENSION access) {
  JpegTake(cinfo, ArrayBytes(perRow, rows, sizeof(JBLOCK), sizeof(JBLOCKROW)));
  return MeterOf(cinfo).manager.request_virt_barray(cinfo, pool, zero, perRow, rows, access);
}

void MeterJpegMemory(j_decompress_ptr cinfo) {
  JpegMeter& meter = MeterOf(reinterpret_cast<j_common_ptr>(cinfo));
  meter.manager = *cinfo->mem;
  cinfo->mem->alloc_small = JpegSmall;
  cinfo->mem->alloc_large = JpegLarge;
  cinfo->mem->alloc_sarray = JpegSampleArray;
  cinfo->mem->alloc_barray = JpegBlockArray;
  cinfo->mem->request_virt_sarray = JpegVirtualSamples;
  cinfo->mem->request_virt_barray = JpegVirtualBlocks;
}

// The largest picture any decoder here makes.
constexpr uint64_t kMaxPixels = 64u << 20;

// What a decode reports besides its pixels.
struct DecodeRun {
  PictureRefusal refusal = PictureRefusal::Invalid;
  uint32_t width = 0, height = 0;  // of the frame, from the header
  uint64_t requested = 0;
};

// One row of CMYK samples into RGB. Adobe's programs store the inverted
// values (255 is no ink) and mark their files with the Adobe marker; without
// it the values are the ink itself.
void CmykRowToRgb(const JSAMPLE* cmyk, uint8_t* rgb, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<uint8_t>((v * k + 127) / 255);
    }
  }
}

// Decodes into buffers that the caller owns, so that no C++ object lives
// inside the setjmp scope. A frame wider than maxW or higher than maxH (0: no
// limit) is refused from the header, before any pixel is decoded; when
// limited, so are an arithmetic-coded file and one of more than
// PICTURE_MAX_SCANS scans or PICTURE_MAX_SCAN_BLOCKS blocks. The memory asked
// for, the RGB rows included, is counted in `run` and capped at `budget`
// (0: no cap). `row` holds one row of CMYK samples when the file is CMYK or
// YCCK.
bool DecodeJpegInto(const uint8_t* data, size_t size, int maxW, int maxH, uint64_t budget,
                    std::vector<uint8_t>& rgb, std::vector<uint8_t>& row, DecodeRun& run) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  JpegMeter meter;
  meter.budget = budget;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegCountScans;
  cinfo.err = jpeg_std_error(&err.mgr);
  cinfo.client_data = &meter;
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilence;
  if (setjmp(err.jump)) {
    run.refusal = err.refusal;
    run.requested = meter.requested;
    // A frame marker beyond the bounds that libjpeg refuses itself (over
    // its largest dimension) is still a frame beyond the bounds.
    if (run.refusal == PictureRefusal::Invalid && run.width == 0 &&
        ((maxW > 0 && cinfo.image_width > static_cast<JDIMENSION>(maxW)) ||
         (maxH > 0 && cinfo.image_height > static_cast<JDIMENSION>(maxH)))) {
      run.refusal = PictureRefusal::TooLarge;
      run.width = cinfo.image_width;
      run.height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);  // keeps client_data
  MeterJpegMemory(&cinfo);
  const bool limited = maxW > 0 || maxH > 0;
  if (limited) cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
  run.width = cinfo.image_width;
  run.height = cinfo.image_height;
  if ((maxW > 0 && cinfo.image_width > static_cast<JDIMENSION>(maxW)) ||
      (maxH > 0 && cinfo.image_height > static_cast<JDIMENSION>(maxH)))
    JpegRefuse(reinterpret_cast<j_common_ptr>(&cinfo), PictureRefusal::TooLarge);
  if (limited && cinfo.arith_code)
    JpegRefuse(reinterpret_cast<j_common_ptr>(&cinfo), PictureRefusal::Arithmetic);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool inverted = cinfo.saw_Adobe_marker != 0;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
  if (w == 0 || h == 0 || cinfo.output_components != (cmyk ? 4 : 3) ||
      static_cast<uint64_t>(w) * h > kMaxPixels)
    JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
  // The RGB rows here, the picture the caller makes of them and the row of
  // CMYK samples.
  JpegTake(reinterpret_cast<j_common_ptr>(&cinfo),
           static_cast<uint64_t>(w) * h * 7 + (cmyk ? uint64_t{w} * 4 : 0));
  rgb.resize(static_cast<size_t>(w) * h * 3);
  if (cmyk) row.resize(static_cast<size_t>(w) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* out = &rgb[static_cast<size_t>(cinfo.output_scanline) * w * 3];
    JSAMPROW target = cmyk ? row.data() : out;
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
      JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    if (cmyk) CmykRowToRgb(row.data(), out, w, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  run.requested = meter.requested;
  jpeg_destroy_decompress(&cinfo);
  run.refusal = PictureRefusal::None;
  return true;
}

// PNG through libpng's full interface, whose allocations go through the
// meter below (the simple interface of DecodePng takes no allocator):
// palette, grey and 16-bit samples become 8-bit RGBA, a tRNS chunk becomes
// alpha, anything without alpha is opaque. The samples are taken as they are
// stored; a gAMA chunk is not applied.
struct PngMeter {
  uint64_t requested = 0;
  uint64_t budget = 0;
};

png_voidp PngMalloc(png_structp png, png_alloc_size_t bytes) {
  auto* meter = static_cast<PngMeter*>(png_get_mem_ptr(png));
  meter->requested += bytes;
  if (meter->budget > 0 && meter->requested > meter->budget) return nullptr;
  return std::malloc(bytes);
}

void PngFree(png_structp, png_voidp block) {
  std::free(block);
}

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void PngReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > src->size - src->pos) png_error(png, "end of data");
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
}

[[noreturn]] void PngErrorExit(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The C++ buffers belong to the caller, as for the JPEG decode.
bool DecodePngInto(const uint8_t* data, size_t size, int maxW, int maxH, uint64_t budget,
                   std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows, bool& hasAlpha,
                   DecodeRun& run) {
  PngMeter meter;
  meter.budget = budget;
  PngSource source{data, size, 8};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit,
                                             PngWarning, &meter, PngMalloc, PngFree);
  if (!png) {
    run.requested = meter.requested;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    run.requested = meter.requested;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    run.requested = meter.requested;
    return false;
  }
  png_set_read_fn(png, &source, PngReadBytes);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  run.width = png_get_image_width(png, info);
  run.height = png_get_image_height(png, info);
  if ((maxW > 0 && run.width > static_cast<uint32_t>(maxW)) ||
      (maxH > 0 && run.height > static_cast<uint32_t>(maxH))) {
    run.refusal = PictureRefusal::TooLarge;
    png_error(png, "frame too large");
  }
  if (run.width == 0 || run.height == 0 ||
      static_cast<uint64_t>(run.width) * run.height > kMaxPixels)
    png_error(png, "frame too large");
  const png_byte type = png_get_color_type(png, info);
  hasAlpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = static_cast<size_t>(run.width) * 4;
  if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row layout");
  // The pixels and their row table, counted with libpng's own memory.
  meter.requested += static_cast<uint64_t>(stride) * run.height +
                     static_cast<uint64_t>(run.height) * sizeof(png_bytep);
  if (meter.budget > 0 && meter.requested > meter.budget) png_error(png, "over the budget");
  rgba.resize(stride * run.height);
  rows.resize(run.height);
  for (uint32_t y = 0; y < run.height; ++y) rows[y] = &rgba[y * stride];
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  run.requested = meter.requested;
  run.refusal = PictureRefusal::None;
  return true;
}

TPicture RgbToPicture(const std::vector<uint8_t>& rgb, int w, int h) {
  TPicture pic(w, h);
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    pic.Rgba[i * 4 + 0] = rgb[i * 3 + 0];
    pic.Rgba[i * 4 + 1] = rgb[i * 3 + 1];
    pic.Rgba[i * 4 + 2] = rgb[i * 3 + 2];
    pic.Rgba[i * 4 + 3] = 255;
  }
  return pic;
}

bool EncodeJpegInto(const uint8_t* rgb, int w, int h, int quality, unsigned char** out,
                    unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilence;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * w * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::optional<TPicture> DecodeJpeg(const uint8_t* data, size_t size) {
  if (!data || size < 4) return std::nullopt;
  std::vector<uint8_t> rgb, row;
  DecodeRun run;
  if (!DecodeJpegInto(data, size, 0, 0, 0, rgb, row, run)) return std::nullopt;
  return RgbToPicture(rgb, static_cast<int>(run.width), static_cast<int>(run.height));
}

TBoundedPicture DecodeJpegWithin(const uint8_t* data, size_t size, int maxWidth, int maxHeight) {
  TBoundedPicture out;
  if (!data || size < 4) return out;
  std::vector<uint8_t> rgb, row;
  DecodeRun run;
  const bool ok =
      DecodeJpegInto(data, size, maxWidth, maxHeight, PICTURE_DECODE_BUDGET, rgb, row, run);
  out.Refusal = run.refusal;
  out.Width = run.width;
  out.Height = run.height;
  out.BytesRequested = run.requested;
  if (ok)
    out.Picture = RgbToPicture(rgb, static_cast<int>(run.width), static_cast<int>(run.height));
  return out;
}

TBoundedPicture DecodePngWithin(const uint8_t* data, size_t size, int maxWidth, int maxHeight) {
  TBoundedPicture out;
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return out;
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  bool hasAlpha = false;
  DecodeRun run;
  const bool ok = DecodePngInto(data, size, maxWidth, maxHeight, PICTURE_DECODE_BUDGET, rgba, rows,
                                hasAlpha, run);
  out.Refusal = run.refusal;
  out.Width = run.width;
  out.Height = run.height;
  out.BytesRequested = run.requested;
  if (!ok) return out;
  TPicture pic;
  pic.Width = static_cast<int>(run.width);
  pic.Height = static_cast<int>(run.height);
  pic.HasAlpha = hasAlpha;
  pic.Rgba = std::move(rgba);
  out.Picture = std::move(pic);
  return out;
}

std::optional<TPicture> DecodePng(const uint8_t* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 ||
      static_cast<uint64_t>(image.width) * image.height > (64u << 20)) {
    png_image_free(&image);
    return std::nullopt;
  }
  TPicture pic(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, pic.Rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  pic.HasAlpha = hasAlpha;
  return pic;
}

std::optional<TPicture> DecodePicture(const uint8_t* data, size_t size) {
  if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) return DecodePng(data, size);
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size);
  return std::nullopt;
}

bool EncodeJpeg(const TPicture& picture, int quality, std::vector<uint8_t>& out) {
  if (picture.Empty()) return false;
  const int w = picture.Width, h = picture.Height;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    rgb[i * 3 + 0] = picture.Rgba[i * 4 + 0];
    rgb[i * 3 + 1] = picture.Rgba[i * 4 + 1];
    rgb[i * 3 + 2] = picture.Rgba[i * 4 + 2];
  }
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  const bool ok = EncodeJpegInto(rgb.data(), w, h, quality, &mem, &memSize);
  if (ok && mem) out.assign(mem, mem + memSize);
  std::free(mem);
  return ok && !out.empty();
}

bool EncodePng(const TPicture& picture, std::vector<uint8_t>& out) {
  if (picture.Empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width);
  image.height = static_cast<png_uint_32>(picture.Height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.Rgba.data(), 0, nullptr))
    return false;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.Rgba.data(), 0, nullptr))
    return false;
  out.resize(size);
  return true;
}

TPicture ResizeBilinear(const TPicture& src, int width, int height) {
  TPicture dst(std::max(width, 0), std::max(height, 0));
  dst.HasAlpha = src.HasAlpha;
  if (src.Empty() || dst.Empty()) return dst;
  const double sx = static_cast<double>(src.Width) / width;
  const double sy = static_cast<double>(src.Height) / height;
  for (int y = 0; y < height; ++y) {
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, src.Height - 1.0);
    const int y0 = static_cast<int>(fy);
    const int y1 = std::min(y0 + 1, src.Height - 1);
    const double ty = fy - y0;
    for (int x = 0; x < width; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, src.Width - 1.0);
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, src.Width - 1);
      const double tx = fx - x0;
      const uint8_t* a = src.Pixel(x0, y0);
      const uint8_t* b = src.Pixel(x1, y0);
      const uint8_t* c = src.Pixel(x0, y1);
      const uint8_t* d = src.Pixel(x1, y1);
      uint8_t* o = dst.Pixel(x, y);
      for (int k = 0; k < 4; ++k) {
        const double top = a[k] + (b[k] - a[k]) * tx;
        const double bottom = c[k] + (d[k] - c[k]) * tx;
        o[k] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * ty + 0.5, 0.0, 255.0));
      }
    }
  }
  return dst;
}
