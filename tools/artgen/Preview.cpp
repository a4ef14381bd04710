#include "Preview.h"

bool WritePreviews(const std::filesystem::path&) {
  return true;
}
