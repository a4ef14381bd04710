// What the editor expects among its embedded files: every name, and for each
// picture its size and the cells its loader cuts it into. Written from the
// editor's loaders and layouts, independently of the tools that make the files.
#pragma once

#include <string>
#include <vector>

struct PictureSpec {
  std::string name;
  int width, height;
  // For an animation strip: the cell size and the number of cells loaded.
  int cellWidth = 0, cellHeight = 0, cells = 0;
};

// Every picture: 160 interface pictures and 177 block pictures.
const std::vector<PictureSpec>& AllPictures();
// The other embedded files.
const std::vector<std::string>& SoundNames();  // 16 effects, SFX\...
const std::vector<std::string>& FontNames();   // 4 fonts, Fonts\...
const std::vector<std::string>& DataNames();   // 4 catalogue files, Data\...
// All 361 names.
std::vector<std::string> AllEmbeddedNames();
