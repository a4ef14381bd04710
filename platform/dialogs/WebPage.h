// Opening a web page in the desktop's browser, through the desktop's URI
// handler (no shell, no command line is built).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// True when the handler accepted the address. Only http and https addresses
// are opened.
bool OpenWebPage(std::string_view url);

// Replaces the handler (tests); an empty function restores the desktop's.
// Returns the previous replacement.
using TWebPageOpener = std::function<bool(std::string_view)>;
TWebPageOpener SetWebPageOpener(TWebPageOpener opener);
