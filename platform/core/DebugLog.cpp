/*
 * Records each debug-log line in the innermost live capture and, in builds that define
 * KELVANE_DEBUG_LOG, prints it to standard error; captures stack through outer_.
 */
#include "platform/core/DebugLog.h"

#include <cstdio>

namespace {
DebugLogCapture* g_capture = nullptr;
}

void DebugLog(std::string_view line) {
  if (g_capture) g_capture->lines_.emplace_back(line);
#ifdef KELVANE_DEBUG_LOG
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
#endif
}

DebugLogCapture::DebugLogCapture() : outer_(g_capture) {
  g_capture = this;
}

DebugLogCapture::~DebugLogCapture() {
  g_capture = outer_;
}

bool DebugLogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
