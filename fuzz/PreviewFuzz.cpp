// Picture bytes through the preview dimension reader, and through the decode
// of a stage's stored preview. The first byte picks the file's extension.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/Image.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"picture.png", "picture.jpg", "picture.JPEG"};
  const char* name = kNames[data[0] % 3];
  const uint8_t* bytes = data + 1;
  const size_t count = size - 1;

  int w = -1, h = -1;
  const uint8_t ok = MeasurePicture(name, bytes, count, static_cast<int64_t>(count), w, h);
  if (ok) {
    fuzz::Check(w >= 0 && w <= 65535 && h >= 0 && h <= 65535, "sizes of 16 bits");
  } else {
    fuzz::Check(w == -1 && h == -1, "a refused file leaves the values");
    fuzz::Check(count < 50, "only a small file is refused");
  }

  PreviewImage.reset();
  if (LoadPreviewFromStage(bytes, count, 0, static_cast<int64_t>(count))) {
    fuzz::Check(PreviewImage && !PreviewImage->Frames.empty(), "a preview was made");
    const TPicture& p = PreviewImage->Frames[0];
    fuzz::Check(p.Width <= PREVIEW_MAX_WIDTH && p.Height <= PREVIEW_MAX_HEIGHT,
                "preview within the imported size");
  }
  PreviewImage.reset();
  return 0;
}
