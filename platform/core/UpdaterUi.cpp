/*
 * The default steady millisecond clock, and file names passed through UTF-8 decoding and
 * re-encoding for display.
 */
#include "platform/core/UpdaterUi.h"

#include <chrono>

#include "platform/core/Text.h"

int64_t TUpdaterUi::Milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string TUpdaterUi::DisplayFileName(std::string_view name) {
  return U16ToUtf8(Utf8ToU16(name));
}
