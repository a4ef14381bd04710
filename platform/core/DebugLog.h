// The debug log: bracketed diagnostics such as "[CONFIG] Checksum Failed!".
// Silent in a normal build; printed to standard error when the project is
// configured with KELVANE_DEBUG_LOG=ON. Tests capture the lines with
// DebugLogCapture, whatever the build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

void DebugLog(std::string_view line);

// While an instance lives, every debug-log line is also recorded in it.
// Captures nest; the innermost one receives the lines.
class DebugLogCapture {
 public:
  DebugLogCapture();
  ~DebugLogCapture();
  DebugLogCapture(const DebugLogCapture&) = delete;
  DebugLogCapture& operator=(const DebugLogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;  // some line contains the text
  void Clear() { lines_.clear(); }

 private:
  friend void DebugLog(std::string_view line);
  std::vector<std::string> lines_;
  DebugLogCapture* outer_;
};
