// Native open and save dialogs (GTK), modal over the program's window.
//
// While a dialog is up, the request's WhileOpen callback runs every few
// milliseconds on the main thread, so the program keeps pumping its own
// window (timer ticks and repaints go on; the caller disables its window so
// that no input reaches it). Paths are UTF-8 with the file system's "/"
// separators, every character kept.
//
// Tests replace the dialogs with a scripted backend (SetFileDialogBackend).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TWindow;

struct TFileDialogFilter {
  std::string Name;                   // "Brawl Stage (*.bin)"
  std::vector<std::string> Patterns;  // "*.bin"; matched in any letter case
};

struct TFileDialogRequest {
  std::string Title;
  std::vector<TFileDialogFilter> Filters;
  bool Save = false;
  std::string InitialFolder;     // "" for the system's default or last used folder
  std::string InitialName;       // the name field's start text
  std::string DefaultExtension;  // without the dot; added to a chosen name that has none
  TWindow* Owner = nullptr;      // the dialog stays above this window
  std::function<void()> WhileOpen;
  // Save mode: the file that a chosen path will really be written to, when
  // the program writes it under another name (empty: the chosen path). The
  // replace question is asked for that file.
  std::function<std::string(const std::string&)> WrittenAs;
};

// Runs the dialog and returns the chosen path, or "" when the user cancelled
// or no dialog could be shown. Open mode returns only existing files. Save
// mode refuses a folder that does not exist and asks before replacing an
// existing file (the file WrittenAs names, after the default extension was
// added).
std::string RunFileDialog(const TFileDialogRequest& request);

// The file whose replacement the user confirmed in the last dialog that
// RunFileDialog ran ("" when it asked no such question or was replaced by a
// backend).
std::string ConfirmedReplacement();

// Replaces the dialogs (an empty function restores the native ones) and
// returns the previous replacement.
using TFileDialogBackend = std::function<std::string(const TFileDialogRequest&)>;
TFileDialogBackend SetFileDialogBackend(TFileDialogBackend backend);

// True while a native dialog of this program is open and has the keyboard
// focus (a window manager gives it to the dialog): the program's window then
// still counts as the foreground window of the program.
bool FileDialogHasFocus();

// The path with "." + extension added when its file name has no extension.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);
// Whether the file name (without folder) matches the pattern, a "*"/"?"
// wildcard text, in any letter case of ASCII letters.
bool FileNameMatches(std::string_view name, std::string_view pattern);
