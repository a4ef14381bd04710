/*
 * Turns NUL-separated filter texts into dialog filters and a default extension, then runs the
 * platform file dialog with a start folder and a start name taken from a path. RequestFileNative
 * fills a TFileDialogRequest, pumps events while the dialog is open, and then reactivates the
 * window that was active before. RequestFilePath calls it with no start path and, in open mode,
 * keeps only a path that FileType reports as 1.
 */
#include "editor/ui/FileDialogs.h"

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"
#include "platform/gui/Window.h"
#include "stage/StageFileName.h"

using namespace std::string_view_literals;

// The sv suffix keeps the embedded NUL characters; a string_view built from a plain u"" literal
// would end at the first NUL.
const std::u16string_view StageFileFilter = u"Brawl Stage (*.bin)\0*.bin;\0"sv;
const std::u16string_view ImageFileFilter = u"Stage Image (*.jpg, *.png)\0*.jpg;*.jpeg;*.png;\0"sv;

namespace {

// Empty items between separators are kept, but a trailing separator adds no extra item: "a;;b;"
// gives "a", "", "b".
std::vector<std::u16string_view> SplitItems(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::u16string_view::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

}  // namespace

std::vector<TFileDialogFilter> ParseFileFilter(std::u16string_view filter) {
  const std::vector<std::u16string_view> items = SplitItems(filter, u'\0');
  std::vector<TFileDialogFilter> filters;
  // Items are read as name and pattern-list pairs, so a name with no pattern list after it is
  // dropped.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (items[i].empty()) break;  // the list's end
    TFileDialogFilter f;
    f.Name = U16ToUtf8(items[i]);
    for (std::u16string_view pattern : SplitItems(items[i + 1], u';'))
      if (!pattern.empty()) f.Patterns.push_back(U16ToUtf8(pattern));
    filters.push_back(std::move(f));
  }
  return filters;
}

std::string DefaultExtensionOf(std::u16string_view filter) {
  const std::vector<TFileDialogFilter> filters = ParseFileFilter(filter);
  if (filters.empty() || filters.front().Patterns.empty()) return "";
  const std::string& pattern = filters.front().Patterns.front();
  // "*.bin" gives "bin"; a pattern like "*.*" leaves "*", which the wildcard check turns into "".
  const size_t dot = pattern.find_last_of('.');
  if (dot == std::string::npos) return "";
  const std::string extension = pattern.substr(dot + 1);
  return extension.find_first_of("*?") == std::string::npos ? extension : "";
}

std::string StageFileWrittenAs(const std::string& chosen) {
  return NativePath(NormalizeStagePath(chosen));
}

std::string RequestFileNative(std::u16string_view title, std::u16string_view filter, uint8_t save,
                              std::string_view initialPath,
                              std::function<std::string(const std::string&)> writtenAs) {
  std::string start(initialPath);
  for (char& c : start)
    if (c == '/') c = '\\';
  TFileDialogRequest request;
  // The split uses the backslashes from the loop above: "\x.bin" has split 0 and so starts in "/",
  // while "a\x.bin" starts in folder "a" with name "x.bin".
  const size_t split = start.find_last_of('\\');
  if (split == std::string::npos) {
    request.InitialName = start;
  } else {
    const std::string_view whole(start);
    request.InitialFolder = split == 0 ? std::string("/") : NativePath(whole.substr(0, split));
    request.InitialName = std::string(whole.substr(split + 1));
  }
  request.Title = U16ToUtf8(title);
  request.Filters = ParseFileFilter(filter);
  request.Save = save != 0;
  request.DefaultExtension = DefaultExtensionOf(filter);
  request.WrittenAs = std::move(writtenAs);
  // This is read before the dialog takes the focus, so the same window can be reactivated
  // afterwards.
  TWindow* previousFocus = ActiveWindow();
  request.Owner = previousFocus;
  // The editor window keeps getting its ticks and repaints while the dialog runs.
  request.WhileOpen = [] { PumpEvents(); };
  std::string path = RunFileDialog(request);
  if (previousFocus) ActivateWindow(previousFocus);
  return path;
}

std::string RequestFilePath(std::u16string_view title, std::u16string_view filter, uint8_t save,
                            std::function<std::string(const std::string&)> writtenAs) {
  std::string path = RequestFileNative(title, filter, save, "", std::move(writtenAs));
  if (save != 0) return path;
  if (FileType(path) == 1) return path;
  // A cancelled dialog returns "" and is not logged.
  if (!path.empty()) DebugLog("File doesn't exist: " + path);
  return "";
}
