// Picture bytes through the preview dimension reader, the decode of a
// stage's stored preview, and the way of a picture picked with "Open Image":
// the editor's checks (CheckPreviewPicture: dimensions from the header, at
// most 300 kb, at most 640x480), then the bounded decode, the resize and the import. The
// first byte picks the file's extension.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/Image.h"
#include "stage/EditorLink.h"
#include "stage/MessageIds.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

namespace {

// Records the identifier of the last message shown and how many were shown, so that OpenImage can
// tell a refusal from an import; the other editor calls do nothing.
class TMessageLink final : public TEditorLink {
 public:
  void ShowMessageBox(uint8_t id, const std::string&) override {
    Id = id;
    ++Count;
  }
  void ShowImageTooLarge(uint32_t width, uint32_t height) override {
    // This message is only meant for a frame beyond PREVIEW_MAX_WIDTH or PREVIEW_MAX_HEIGHT, so
    // any other frame reported here fails the run.
    fuzz::Check(width > PREVIEW_MAX_WIDTH || height > PREVIEW_MAX_HEIGHT,
                "a frame refused as too large is too large");
    Id = MSG_IMAGETOOBIG;
    ++Count;
  }
  void CloseEditorStage() override {}
  void OpenEditor() override {}
  void ShowMainMenu() override {}
  void KeepEditorStage() override {}
  void ComputeStageLimit() override {}
  void SwitchToBlockCountLimit() override {}
  void SetWindowTitle(const std::string&) override {}
  void LoadThemeBlockImages(uint8_t) override {}

  uint8_t Id = 0;
  int Count = 0;
};

// What "Open Image" does once the file is read.
void OpenImage(const char* name, const uint8_t* bytes, size_t count) {
  TMessageLink link;
  // The previous link is restored at the end, so the message link lives only as long as this call.
  TEditorLink* previous = SetEditorLink(&link);
  // A fresh preview in place, so an import shows as a new pointer and a refusal as the same one.
  const ImageRef old = CreateImage(PREVIEW_WIDTH, PREVIEW_HEIGHT, 1, IMAGE_DEFAULT);
  Stage.PreviewImage = old;
  int w = 0, h = 0;
  // Only a picture that passes the editor's checks goes on to the import; a failing one is not
  // followed further here.
  if (CheckPreviewPicture(name, bytes, count, static_cast<int64_t>(count), w, h) ==
      PictureCheck::Passes) {
    const uint8_t result = ImportPreviewPicture(name, bytes, count);
    if (result == 0) {
      fuzz::Check(link.Count == 0, "an import shows nothing");
      fuzz::Check(Stage.PreviewImage && Stage.PreviewImage != old, "an import makes a new preview");
      fuzz::Check(Stage.PreviewImage->Width == PREVIEW_WIDTH &&
                      Stage.PreviewImage->Height == PREVIEW_HEIGHT &&
                      Stage.PreviewImage->Frames.size() == 1 &&
                      Stage.PreviewImage->Frames[0].Width == PREVIEW_WIDTH &&
                      Stage.PreviewImage->Frames[0].Height == PREVIEW_HEIGHT,
                  "an imported preview is one frame of 160 x 120");
    } else {
      // Any result other than 0 must be 255, with exactly one message, invalid image or image too
      // big.
      fuzz::Check(result == 255, "a refusal gives 255");
      fuzz::Check(link.Count == 1 && (link.Id == MSG_INVALIDIMAGE || link.Id == MSG_IMAGETOOBIG),
                  "a refusal shows one message");
      fuzz::Check(Stage.PreviewImage == old, "a refused picture keeps the old preview");
    }
  }
  SetEditorLink(previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"picture.png", "picture.jpg", "picture.JPEG"};
  // For example, a first byte of 4 gives 4 % 3 = 1, "picture.jpg"; the upper-case name tries the
  // extension's case.
  const char* name = kNames[data[0] % 3];
  const uint8_t* bytes = data + 1;
  const size_t count = size - 1;

  // Start at -1 so a refusal can be seen to leave both values untouched.
  int w = -1, h = -1;
  const uint8_t ok = MeasurePicture(name, bytes, count, static_cast<int64_t>(count), w, h);
  if (ok) {
    fuzz::Check(w >= 0 && w <= 65535 && h >= 0 && h <= 65535, "sizes of 16 bits");
  } else {
    fuzz::Check(w == -1 && h == -1, "a refused file leaves the values");
    // Any file of 50 bytes or more must give dimensions.
    fuzz::Check(count < 50, "only a small file is refused");
  }

  // Cleared first, so a refused stored preview can be checked to leave no preview at all.
  Stage.PreviewImage.reset();
  if (LoadPreviewFromStage(bytes, count, 0, static_cast<int64_t>(count)) == StoredPreview::Loaded) {
    fuzz::Check(Stage.PreviewImage && !Stage.PreviewImage->Frames.empty(), "a preview was made");
    const TPicture& p = Stage.PreviewImage->Frames[0];
    fuzz::Check(p.Width <= PREVIEW_MAX_WIDTH && p.Height <= PREVIEW_MAX_HEIGHT,
                "preview within the imported size");
  } else {
    fuzz::Check(!Stage.PreviewImage, "a refused stored preview changes nothing");
  }

  OpenImage(name, bytes, count);
  // Cleared so the next input starts with no preview from this one.
  Stage.PreviewImage.reset();
  return 0;
}
