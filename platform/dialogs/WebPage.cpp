#include "platform/dialogs/WebPage.h"

#include <gio/gio.h>

#include <string>

#include "platform/core/DebugLog.h"
#include "platform/core/Text.h"

namespace {

TWebPageOpener& Opener() {
  static TWebPageOpener opener;
  return opener;
}

bool IsWebAddress(std::string_view url) {
  const std::string lower = AsciiLower(url.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

bool OpenWebPage(std::string_view url) {
  if (!IsWebAddress(url)) {
    DebugLog("[WebPage] Not a web address: " + std::string(url));
    return false;
  }
  if (Opener()) return Opener()(url);
  const std::string address(url);
  GError* error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
  if (!ok) {
    // When GIO gives no error object, the log falls back to "no handler".
    DebugLog("[WebPage] " + std::string(error ? error->message : "no handler") + ": " + address);
    if (error) g_error_free(error);
  }
  return ok;
}

TWebPageOpener SetWebPageOpener(TWebPageOpener opener) {
  TWebPageOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}
