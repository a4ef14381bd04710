// Screens assembled from the generated pieces, for judging the art by eye.
#pragma once

#include <filesystem>

// Reads the pictures written to outDir and writes outDir/preview_*.png.
bool WritePreviews(const std::filesystem::path& outDir);
