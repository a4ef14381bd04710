/*
 * Reads picture sizes from PNG and JPEG headers without decoding them, checks a picked picture
 * against the preview limits, and decodes pictures into Stage.PreviewImage. ReadImageDimensions
 * reads a bounded prefix of the file and hands it to MeasurePicture, which copies the bytes and
 * scans them with TByteScanner; ImportPreviewImage reads the whole file for ImportPreviewPicture.
 * A stored preview beyond the decoder's bounds is not shown: KeepUnshownPreview keeps its bytes
 * behind the default image, StoredPreviewKept tells whether they are still the ones on show, and
 * ForgetUnshownPreview drops them.
 */
#include "stage/PreviewImage.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/FileSystem.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/core/Stream.h"
#include "platform/core/Text.h"
#include "stage/EditorLink.h"
#include "stage/MessageIds.h"
#include "stage/StageFileName.h"
#include "stage/StageState.h"

namespace {

// Bytes of the file from its start, reads past the end giving zero.
class TByteScanner {
 public:
  // Holds a reference, so the scanner must not outlive the vector it was given.
  explicit TByteScanner(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // Past the end the position still advances, so Skip and later reads stay in step and keep
  // returning zero.
  uint8_t Next() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, 0); }
  uint16_t NextBE16() {
    // The high byte is read in its own statement because the two operands of one expression have
    // no fixed order of evaluation.
    const uint16_t hi = Next();
    return static_cast<uint16_t>(hi << 8 | Next());
  }
  void Skip(size_t n) { pos_ += n; }
  void Rewind() { pos_ = 0; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// Looks for the frame marker the way the game's tools do: one byte per
// round, and an FF consumes the byte behind it too.
void ScanJpegSize(const std::vector<uint8_t>& bytes, int64_t fileSize, int& width, int& height) {
  // Example: a 1000-byte file gets 991 rounds, and any file over 65542 bytes gets 65533.
  const int64_t rounds = std::min<int64_t>(fileSize - 10, 65532) + 1;
  TByteScanner scan(bytes);
  uint8_t marker = 0xC0;
  // Any FF C2 pair marks a progressive frame, and the second pass then looks for C2 instead of C0.
  for (int64_t i = 0; i < rounds; ++i)
    if (scan.Next() == 0xFF && scan.Next() == 0xC2) marker = 0xC2;
  scan.Rewind();
  int w = 65535, h = 65535;
  // Each matching marker overwrites the size, so the last one in the scanned range wins.
  for (int64_t i = 0; i < rounds; ++i) {
    if (scan.Next() != 0xFF || scan.Next() != marker) continue;
    scan.Skip(3);  // segment length and sample precision
    h = scan.NextBE16();
    w = scan.NextBE16();
  }
  width = w;
  height = h;
}

std::optional<std::vector<uint8_t>> ReadFilePrefix(std::string_view path, size_t limit) {
  auto stream = OpenFileStream(path, FileMode::Read);
  if (!stream) return std::nullopt;
  // The buffer shrinks to the bytes actually read, so a short file gives a shorter prefix.
  std::vector<uint8_t> bytes(limit);
  bytes.resize(stream->Read(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace

uint8_t ReadImageDimensions(std::string_view path, int& width, int& height) {
  const int64_t size = FileSize(path);
  if (size < 50) return 0;
  const std::string ext = AsciiLower(PathExtension(path));
  const bool png = ext == "png";
  if (!png && ext != "jpg" && ext != "jpeg") return 0;
  // A JPEG scan round reads at most nine bytes.
  const size_t limit = png ? 24 : static_cast<size_t>(std::min<int64_t>(size, 65533 * 9 + 16));
  const auto bytes = ReadFilePrefix(path, limit);
  if (!bytes) return 0;
  return MeasurePicture(path, bytes->data(), bytes->size(), size, width, height);
}

uint8_t MeasurePicture(std::string_view path, const uint8_t* bytes, size_t count, int64_t fileSize,
                       int& width, int& height) {
  if (fileSize < 50) return 0;
  const std::string ext = AsciiLower(PathExtension(path));
  const bool png = ext == "png";
  if (!png && ext != "jpg" && ext != "jpeg") return 0;
  // Working on a copy lets TByteScanner read past `count` as zeros instead of reading beyond the
  // caller's buffer.
  const std::vector<uint8_t> head(bytes, bytes + count);
  if (png) {
    TByteScanner scan(head);
    // Skips the signature, IHDR length and type. Each 32-bit field supplies only its low two
    // bytes: 18 and 19 for the width, 22 and 23 for the height.
    scan.Skip(16);
    scan.NextBE16();
    width = scan.NextBE16();
    scan.NextBE16();
    height = scan.NextBE16();
  } else {
    ScanJpegSize(head, fileSize, width, height);
  }
  return 1;
}

PictureCheck CheckPreviewPicture(std::string_view path, const uint8_t* bytes, size_t count,
                                 int64_t fileSize, int& width, int& height) {
  // A negative size is refused before measuring. A 400000-byte file that measures is FileTooBig
  // even when its frame fits.
  if (fileSize < 0 || MeasurePicture(path, bytes, count, fileSize, width, height) == 0)
    return PictureCheck::NotAPicture;
  if (fileSize > PREVIEW_MAX_FILE_SIZE) return PictureCheck::FileTooBig;
  if (width > PREVIEW_MAX_WIDTH || height > PREVIEW_MAX_HEIGHT) return PictureCheck::FrameTooLarge;
  return PictureCheck::Passes;
}

uint8_t ImportPreviewImage(std::string_view path) {
  auto stream = OpenFileStream(path, FileMode::Read);
  const std::vector<uint8_t> bytes = stream ? stream->ReadAll() : std::vector<uint8_t>();
  // A file that fails to open gets the same message as a picture that does not decode.
  if (!stream) {
    Editor().ShowMessageBox(MSG_INVALIDIMAGE, "");
    return 255;
  }
  return ImportPreviewPicture(path, bytes.data(), bytes.size());
}

uint8_t ImportPreviewPicture(std::string_view path, const uint8_t* bytes, size_t count) {
  const std::string ext = AsciiUpper(PathExtension(path));
  TBoundedPicture decoded;
  if (ext == "JPG" || ext == "JPEG")
    decoded = DecodeJpegWithin(bytes, count, PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
  else if (ext == "PNG")
    decoded = DecodePngWithin(bytes, count, PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
  // TooLarge is tested before the missing picture, so the user sees the frame's real size rather
  // than the generic message.
  if (decoded.Refusal == PictureRefusal::TooLarge) {
    Editor().ShowImageTooLarge(decoded.Width, decoded.Height);
    return 255;
  }
  if (!decoded.Picture) {
    Editor().ShowMessageBox(MSG_INVALIDIMAGE, "");
    return 255;
  }
  std::optional<TPicture>& picture = decoded.Picture;
  // Clearing the kept bytes before the swap makes StoredPreviewKept false from here on.
  ForgetUnshownPreview();  // the picked picture replaces the stored one
  Stage.PreviewImage.reset();
  ImageRef image = CreateImage(PREVIEW_WIDTH, PREVIEW_HEIGHT, 1, IMAGE_DEFAULT);
  // Example: a 640 x 480 picture is scaled down to 160 x 120, and a 160 x 120 picture is stored as
  // it is.
  if (picture->Width != PREVIEW_WIDTH || picture->Height != PREVIEW_HEIGHT)
    *picture = ResizeBilinear(*picture, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  SetImageFrame(*image, 0, std::move(*picture));
  Stage.PreviewImage = std::move(image);
  return 0;
}

StoredPreview LoadPreviewFromStage(const uint8_t* bytes, size_t length, int64_t offset,
                                   int64_t size) {
  // Subtracting rather than adding keeps the test free of overflow. With length 100 and offset 90,
  // a size of 20 exceeds the 10 bytes left and gives Invalid.
  if (!bytes || offset < 0 || size < 0 || static_cast<uint64_t>(offset) > length ||
      static_cast<uint64_t>(size) > length - static_cast<uint64_t>(offset))
    return StoredPreview::Invalid;
  TBoundedPicture decoded = DecodeJpegWithin(bytes + offset, static_cast<size_t>(size),
                                             PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
  // Bound refusals become OutOfBounds, the case KeepUnshownPreview serves. A plain decode failure
  // falls through to the Invalid test below.
  switch (decoded.Refusal) {
    case PictureRefusal::TooLarge:
    case PictureRefusal::TooManyScans:
    case PictureRefusal::TooMuchWork:
    case PictureRefusal::Arithmetic:
      return StoredPreview::OutOfBounds;
    case PictureRefusal::None:
    case PictureRefusal::Invalid:
      break;
  }
  if (!decoded.Picture) return StoredPreview::Invalid;
  ImageRef image = CreateImage(PREVIEW_WIDTH, PREVIEW_HEIGHT, 1, IMAGE_DEFAULT);
  // The frame keeps the stored picture's own size, so that saving the stage
  // again writes the same picture.
  image->Frames[0] = std::move(*decoded.Picture);
  // The frame was assigned directly, so the revision is raised here to mark the change.
  ++image->Revision;
  Stage.PreviewImage = std::move(image);
  return StoredPreview::Loaded;
}

void KeepUnshownPreview(const uint8_t* bytes, int64_t offset, int64_t size) {
  Stage.KeptPreviewJpeg.assign(bytes + offset, bytes + offset + size);
  Stage.PreviewImage = DefaultPreviewImage;
  // Records which image was put on show, so that StoredPreviewKept can tell when another picture
  // replaces it.
  Stage.KeptPreviewShownAs = Stage.PreviewImage;
}

bool StoredPreviewKept() {
  return !Stage.KeptPreviewJpeg.empty() && Stage.PreviewImage == Stage.KeptPreviewShownAs;
}

void ForgetUnshownPreview() {
  Stage.KeptPreviewJpeg.clear();
  Stage.KeptPreviewShownAs.reset();
}
