// The editor's file dialogs: "Load Stage", "Save Stage" and "Open Image",
// native dialogs (FileDialog.h) run modally over the editor window while the
// window layer keeps delivering ticks and repaints to the hook.
//
// A filter text holds pairs of description and pattern list, each item ended
// by a NUL character; the patterns of an item are separated and ended by ";".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/FileDialog.h"

// "Brawl Stage (*.bin)" / "*.bin;" and "Stage Image (*.jpg, *.png)" /
// "*.jpg;*.jpeg;*.png;".
extern const std::u16string_view StageFileFilter;
extern const std::u16string_view ImageFileFilter;

// The file a stage chosen in the save dialog is written to: the chosen path
// under the stage naming rule ("st_" in front of the name), as a file-system
// path.
std::string StageFileWrittenAs(const std::string& chosen);

// Runs the dialog with an empty initial path. Returns the chosen path
// (UTF-8, every character kept) or "": on cancel, and in open mode when the
// chosen path is not an existing file ("File doesn't exist: " + path goes to
// the debug log). Save mode returns the path as the dialog gave it; with
// `writtenAs` the dialog's replace question names the file writtenAs gives
// for the chosen path (ConfirmedReplacement tells whether it was asked).
std::string RequestFilePath(std::u16string_view title, std::u16string_view filter, uint8_t save,
                            std::function<std::string(const std::string&)> writtenAs = {});

// Runs the open (save 0) or save dialog with the title, the filter, the
// filter's first extension as the default extension, and initialPath ("/" or
// "\" separators) split into the start folder and the start name. The
// keyboard focus returns afterwards to the window that had it. "" when the
// dialog was cancelled.
std::string RequestFileNative(std::u16string_view title, std::u16string_view filter, uint8_t save,
                              std::string_view initialPath,
                              std::function<std::string(const std::string&)> writtenAs = {});

// The filter text as dialog filters, and the extension of its first pattern
// without the dot ("bin", "jpg"; "" when there is none).
std::vector<TFileDialogFilter> ParseFileFilter(std::u16string_view filter);
std::string DefaultExtensionOf(std::u16string_view filter);
