// The editor's start-up: every long-lived object in its fixed order, then
// the 50 Hz timer and the endless wait for events.
#pragma once

#include <string>

#include "platform/gui/Window.h"

// Registers the embedded files (the assets library's RegisterAllEmbeddedFiles).
using TEmbeddedRegistration = int (*)();

struct TStartupOptions {
  TEmbeddedRegistration RegisterFiles = nullptr;  // null: the files are registered already
  VideoMode Video = VideoMode::Desktop;
};

// Runs the start-up steps up to and including the start of FrameTimer;
// events reach the hook only once the caller pumps them. False, with `error`
// naming what failed (no display, no renderer, an embedded picture or font
// that is missing or has the wrong size), when the editor cannot run; the
// objects made before the failure stay as they are.
bool RunStartup(const TStartupOptions& options, std::string* error);

// The program body: start-up, then events for the rest of the process's
// life. A failed start-up shows its reason (standard error and a notice) and
// ends the process with exit code 1.
[[noreturn]] void MainProgram(TEmbeddedRegistration registerFiles);
