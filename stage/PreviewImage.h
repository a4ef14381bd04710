// The stage's preview picture: reading a picture file's size from its
// header, importing a picture file as the 160 x 120 preview, and decoding
// the preview stored in a stage file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int PREVIEW_WIDTH = 160;
constexpr int PREVIEW_HEIGHT = 120;
// The largest picture the editor imports as a preview; a stored preview of a
// larger frame counts as damaged.
constexpr int PREVIEW_MAX_WIDTH = 640;
constexpr int PREVIEW_MAX_HEIGHT = 480;

// Pixel size of a PNG (from its IHDR chunk) or JPEG (from its frame marker)
// by the file's extension, without decoding it. 1 with the two values set;
// 0, leaving them untouched, for a missing, foreign, unreadable or too small
// (under 50 bytes) file. A JPEG without a frame marker reports 65535 x 65535.
uint8_t ReadImageDimensions(std::string_view path, int& width, int& height);

// Decodes the picture file (JPEG or PNG by its extension) and makes it the
// new Stage.PreviewImage, resized to 160 x 120 when it has another size: 0. The
// decoder reads the frame's real size from the header first: a frame larger
// than PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT shows MSG_IMAGETOOBIG with that
// size and gives 255 before any pixel is decoded. A file that does not
// decode, or a JPEG beyond the decoder's other bounds (arithmetic coding,
// more than PICTURE_MAX_SCANS scans or PICTURE_MAX_SCAN_BLOCKS blocks), shows
// MSG_INVALIDIMAGE and gives 255. Stage.PreviewImage stays as it was on both.
uint8_t ImportPreviewImage(std::string_view path);

// The same two operations on a picture file already read into memory, so
// that one read of the file serves the checks and the decode. `path` only
// names the kind of picture (its extension). MeasurePicture takes the file's
// first `count` bytes and the whole file's size `fileSize`;
// ImportPreviewPicture the whole file.
uint8_t MeasurePicture(std::string_view path, const uint8_t* bytes, size_t count, int64_t fileSize,
                       int& width, int& height);
uint8_t ImportPreviewPicture(std::string_view path, const uint8_t* bytes, size_t count);

// The largest picture file the editor imports as a preview ("300 kb").
constexpr int64_t PREVIEW_MAX_FILE_SIZE = 307200;

enum class PictureCheck : uint8_t {
  Passes,
  NotAPicture,    // no dimensions in the header (MeasurePicture), or no file
  FileTooBig,     // more than PREVIEW_MAX_FILE_SIZE bytes
  FrameTooLarge,  // more than PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT
};

// The checks of a picture picked as the new preview, before it is decoded,
// in this order: its dimensions from the header, its file size, its frame
// size. Takes what MeasurePicture takes (a negative `fileSize` for a file
// that could not be read) and sets the dimensions once they are read.
PictureCheck CheckPreviewPicture(std::string_view path, const uint8_t* bytes, size_t count,
                                 int64_t fileSize, int& width, int& height);

enum class StoredPreview : uint8_t {
  Loaded,
  OutOfBounds,  // beyond the decoder's bounds: frame, scans, decoding work or arithmetic coding
  Invalid,      // outside the buffer, or not a picture that decodes
};

// Decodes `size` bytes at `offset` of the buffer as a JPEG and makes it the
// new Stage.PreviewImage: a 160 x 120 image of one frame whose frame is the
// decoded picture at its own size. Stage.PreviewImage stays unchanged when the
// range lies outside the buffer or the bytes do not decode (Invalid), and
// when the frame is larger than PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT
// (refused from the JPEG header, before the pixels are decoded), the file is
// arithmetic-coded or its scans pass PICTURE_MAX_SCANS or
// PICTURE_MAX_SCAN_BLOCKS (OutOfBounds). CMYK and YCCK pictures become RGB.
StoredPreview LoadPreviewFromStage(const uint8_t* bytes, size_t length, int64_t offset,
                                   int64_t size);

// Keeps the `size` JPEG bytes at `offset` of the buffer, a stored preview that
// LoadPreviewFromStage found OutOfBounds, and shows the preview of a new
// stage in its place.
void KeepUnshownPreview(const uint8_t* bytes, int64_t offset, int64_t size);
// True while the open stage's stored preview is kept unshown: no other
// picture has become Stage.PreviewImage since the load kept it, so a save writes
// its bytes back unchanged.
bool StoredPreviewKept();
// Forgets a kept stored preview.
void ForgetUnshownPreview();
