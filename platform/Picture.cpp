/*
 * Converts between encoded PNG or JPEG bytes and TPicture's packed RGBA pixels, and resamples
 * pictures bilinearly. JPEG work goes through libjpeg with its error exit redirected to a longjmp,
 * so a failing call returns false instead of ending the process. Decoded RGB is widened to RGBA
 * with opaque alpha, and JPEG encoding drops alpha. PNG uses libpng's simplified in-memory API,
 * always as 8-bit RGBA. DecodePicture picks a decoder from the leading signature bytes, and both
 * decoders refuse frames of more than 64 Mi pixels.
 */
#include "platform/Picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace {

// Error manager with a jump target appended; mgr must stay the first member so the jpeg_error_mgr
// pointer libjpeg hands back can be cast to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  // Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp
  // in the calling encoder or decoder.
  std::longjmp(err->jump, 1);
}

// Discards warnings and messages instead of printing them.
void JpegSilence(j_common_ptr) {}

// A progressive file may hold any number of scans, each a pass over the
// whole picture; real encoders write about ten.
constexpr int kMaxJpegScans = 500;

// Progress monitor that libjpeg calls while decoding; it aborts through the error path once the
// scan number passes the limit.
void JpegCountScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) JpegErrorExit(cinfo);
}

// Decodes into a buffer that the caller owns, so that no C++ object lives
// inside the setjmp scope. A frame wider than maxW or higher than maxH (0: no
// limit) is refused from the header, before any pixel is decoded; so is a
// file of more than kMaxJpegScans scans when limited.
bool DecodeJpegInto(const uint8_t* data, size_t size, int maxW, int maxH, int& w, int& h,
                    std::vector<uint8_t>& rgb) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegCountScans;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilence;
  // setjmp returns nonzero when JpegErrorExit jumps back; the struct is then torn down and the
  // call reports failure.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The scan limit applies only when a size limit was given, so DecodeJpeg's 0, 0 imposes neither.
  const bool limited = maxW > 0 || maxH > 0;
  if (limited) cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // Refused after only the header is parsed, so no output memory is allocated for an oversized
  // frame.
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      (maxW > 0 && cinfo.image_width > static_cast<JDIMENSION>(maxW)) ||
      (maxH > 0 && cinfo.image_height > static_cast<JDIMENSION>(maxH))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Asks libjpeg for three-channel RGB; a layout it cannot convert is rejected by the
  // output_components check below.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = static_cast<int>(cinfo.output_width);
  h = static_cast<int>(cinfo.output_height);
  // 64u << 20 is 67,108,864 pixels: 8192 x 8192 passes, 8193 x 8192 is refused.
  if (w <= 0 || h <= 0 || cinfo.output_components != 3 ||
      static_cast<uint64_t>(w) * h > (64u << 20)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  rgb.resize(static_cast<size_t>(w) * h * 3);
  // One scanline per call, written straight into its row of the caller's buffer.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(cinfo.output_scanline) * w * 3];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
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
  // libjpeg allocates *out itself and grows it as needed; the caller frees it.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Quality 0 encodes at 1 and 150 at 100; TRUE forces baseline-compatible quantization tables.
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
  return DecodeJpegWithin(data, size, 0, 0);
}

std::optional<TPicture> DecodeJpegWithin(const uint8_t* data, size_t size, int maxWidth,
                                         int maxHeight) {
  // Fewer than four bytes cannot hold both the start and end markers, so libjpeg is never called.
  if (!data || size < 4) return std::nullopt;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  if (!DecodeJpegInto(data, size, maxWidth, maxHeight, w, h, rgb)) return std::nullopt;
  TPicture pic(w, h);
  // Widens packed RGB to RGBA with every alpha byte 255; HasAlpha stays false.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    pic.Rgba[i * 4 + 0] = rgb[i * 3 + 0];
    pic.Rgba[i * 4 + 1] = rgb[i * 3 + 1];
    pic.Rgba[i * 4 + 2] = rgb[i * 3 + 2];
    pic.Rgba[i * 4 + 3] = 255;
  }
  return pic;
}

std::optional<TPicture> DecodePng(const uint8_t* data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Reads only the header; width, height and the stored format are known after this.
  if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
  // The source's alpha flag is captured before format is overwritten to request RGBA, which libpng
  // converts to during finish_read.
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 ||
      static_cast<uint64_t>(image.width) * image.height > (64u << 20)) {
    png_image_free(&image);
    return std::nullopt;
  }
  TPicture pic(static_cast<int>(image.width), static_cast<int>(image.height));
  // A row stride of 0 makes libpng use the packed width * 4 layout that Rgba has.
  if (!png_image_finish_read(&image, nullptr, pic.Rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  pic.HasAlpha = hasAlpha;
  return pic;
}

std::optional<TPicture> DecodePicture(const uint8_t* data, size_t size) {
  if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) return DecodePng(data, size);
  // The start-of-image marker FF D8 selects JPEG; any other data yields nothing.
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size);
  return std::nullopt;
}

bool EncodeJpeg(const TPicture& picture, int quality, std::vector<uint8_t>& out) {
  if (picture.Empty()) return false;
  const int w = picture.Width, h = picture.Height;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  // Alpha is dropped, since the JPEG is written as three-channel RGB.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
    rgb[i * 3 + 0] = picture.Rgba[i * 4 + 0];
    rgb[i * 3 + 1] = picture.Rgba[i * 4 + 1];
    rgb[i * 3 + 2] = picture.Rgba[i * 4 + 2];
  }
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  const bool ok = EncodeJpegInto(rgb.data(), w, h, quality, &mem, &memSize);
  // The libjpeg buffer is copied out on success and freed on every path.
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
  // With a null buffer this call only reports the byte count needed.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.Rgba.data(), 0, nullptr))
    return false;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.Rgba.data(), 0, nullptr))
    return false;
  // Trims to the size actually written by the second call.
  out.resize(size);
  return true;
}

TPicture ResizeBilinear(const TPicture& src, int width, int height) {
  // Negative sizes become 0, giving an empty result that still carries the source's HasAlpha.
  TPicture dst(std::max(width, 0), std::max(height, 0));
  dst.HasAlpha = src.HasAlpha;
  if (src.Empty() || dst.Empty()) return dst;
  const double sx = static_cast<double>(src.Width) / width;
  const double sy = static_cast<double>(src.Height) / height;
  for (int y = 0; y < height; ++y) {
    // Maps the destination pixel centre into source coordinates and clamps to the edge: upscaling
    // 2 to 4 rows gives sy 0.5, so y 0 maps to -0.25 and clamps to 0, and y 3 maps to 1.25 and
    // clamps to 1, where y1 also becomes 1.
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
        // Blends horizontally, then vertically, for all four channels; adding 0.5 before
        // truncation rounds to nearest.
        o[k] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * ty + 0.5, 0.0, 255.0));
      }
    }
  }
  return dst;
}
