// Test support: fills the block image globals with blank images of the real
// pixel sizes, so that stage code can derive blocks without the embedded
// files. Header only; add tests/support to a test's include directories.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Image.h"
#include "stage/BlockGraphics.h"
#include "stage/EditorLink.h"

namespace fake_blocks {

using TSizes = std::vector<std::pair<int, int>>;  // width x height of S, M, L (or one image)

inline ImageArray MakeArray(const TSizes& sizes, bool centred = false) {
  auto images = std::make_shared<std::vector<ImageRef>>();
  for (auto [w, h] : sizes) {
    ImageRef image = CreateImage(w, h, 1, IMAGE_NONE);
    if (centred) MidHandleImage(*image);
    images->push_back(image);
  }
  return images;
}

inline const TSizes kWide = {{64, 32}, {96, 32}, {128, 64}};
inline const TSizes kSquare = {{32, 32}, {64, 64}, {96, 96}};
inline const TSizes kBig = {{64, 64}, {96, 96}, {128, 128}};
inline const TSizes kTall = {{32, 64}, {64, 96}, {96, 128}};

// The sizes of FIX_01 ... FIX_08 of a theme (1 FACTORY, 2 REMAINS, else NATURE).
inline std::vector<TSizes> FixSizes(uint8_t theme) {
  if (theme == 1)
    return {kWide,
            kBig,
            kWide,
            kSquare,
            kWide,
            kBig,
            {{32, 64}, {64, 96}, {64, 128}},
            {{64, 32}, {96, 64}, {128, 64}}};
  if (theme == 2) return {kTall, kWide, kBig, kWide, kWide, kBig, kBig, kBig};
  return {kWide, kSquare, kBig, kBig, kBig, {{64, 32}, {96, 64}, {128, 96}}, kBig, kTall};
}

// What the editor's LoadThemeBlockImages does, with blank images.
inline void LoadFixImages(uint8_t theme) {
  std::vector<TSizes> sizes = FixSizes(theme);
  for (int i = 0; i < 8; ++i) BlockImages.FixBlockImages[i] = MakeArray(sizes[i]);
  BlockImages.LoadedFixTheme = theme;
}

// The BASIC, GIMMICK and placeholder arrays of start-up; no theme blocks yet.
inline void Install() {
  const std::vector<TSizes> basic = {
      {{32, 4}, {64, 4}, {96, 4}},
      {{32, 36}, {64, 36}, {96, 36}},
      {{32, 32}, {64, 32}, {96, 32}},
      {{32, 32}, {64, 32}, {96, 32}},
      kSquare,
      {{32, 32}, {64, 32}, {96, 32}},
      kSquare,
      {{64, 32}, {96, 32}, {128, 32}},
  };
  for (int i = 0; i < 8; ++i) {
    BlockImages.NatureBasicImages[i] = MakeArray(basic[i]);
    BlockImages.FactoryBasicImages[i] = MakeArray(basic[i]);
    BlockImages.RemainsBasicImages[i] = MakeArray(basic[i]);
  }
  const TSizes flat = {{32, 32}, {64, 32}, {96, 32}};
  BlockImages.GimmickImages[0] = MakeArray({{32, 6}, {64, 6}, {96, 6}});
  BlockImages.GimmickImages[1] = MakeArray({{32, 6}, {48, 6}, {64, 6}}, true);
  BlockImages.GimmickImages[2] = MakeArray({{108, 108}, {128, 128}, {160, 160}}, true);
  BlockImages.GimmickImages[3] = MakeArray(flat);
  BlockImages.GimmickImages[4] = MakeArray(flat);  // GIMMICK_04G
  BlockImages.GimmickImages[5] = MakeArray(flat);
  BlockImages.GimmickImages[6] = MakeArray(kSquare);
  BlockImages.GimmickImages[7] = MakeArray({{64, 32}, {96, 32}, {128, 32}});
  BlockImages.GimmickImages[8] = MakeArray({{32, 64}, {64, 64}, {96, 64}});
  BlockImages.GimmickImages[9] = MakeArray({{32, 32}});
  BlockImages.UnknownBlockImage = MakeArray({{32, 32}});
  for (auto& a : BlockImages.FixBlockImages) a.reset();
  BlockImages.LoadedFixTheme = 255;
}

// An editor link that loads the blank theme block images and counts the loads.
class TLink : public TEditorLink {
 public:
  std::vector<uint8_t> ThemeLoads;

  void ShowMessageBox(uint8_t, const std::string&) override {}
  void CloseEditorStage() override {}
  void OpenEditor() override {}
  void ShowMainMenu() override {}
  void KeepEditorStage() override {}
  void ComputeStageLimit() override {}
  void SwitchToBlockCountLimit() override {}
  void SetWindowTitle(const std::string&) override {}
  void LoadThemeBlockImages(uint8_t theme) override {
    ThemeLoads.push_back(theme);
    LoadFixImages(theme);
  }
};

}  // namespace fake_blocks
