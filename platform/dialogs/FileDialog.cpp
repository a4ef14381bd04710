/*
 * Runs the program's open and save dialogs with GTK, or through a replaceable backend when one is
 * set. RunFileDialog clears the remembered replacement, then calls the backend or RunGtkDialog.
 * RunGtkDialog starts GTK once, builds a modal chooser with pattern filters, keeps it above the
 * program's window and on the screen, and loops until the user cancels or picks an acceptable
 * path. While it runs, a 5 ms GTK timeout calls the request's WhileOpen, and g_openDialogs counts
 * it for FileDialogHasFocus. The folder of a chosen file becomes the start folder of later
 * dialogs.
 */
#include "platform/dialogs/FileDialog.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/DebugLog.h"
#include "platform/gui/SdlVideo.h"

namespace {

// As a function-local static, the backend is constructed on first use, whatever the initialisation
// order of other files.
TFileDialogBackend& Backend() {
  static TFileDialogBackend backend;
  return backend;
}

// The folder of the last chosen file: the next dialog without a start
// folder opens there (the working directory at first).
std::string g_lastFolder;

// Dialogs of RunGtkDialog now running (nested ones count too).
int g_openDialogs = 0;

// The file the user agreed to replace in the last dialog.
std::string g_confirmedReplacement;

enum class GtkState { Untried, Ready, Failed };
// GTK start-up is tried only once; after a failure every GTK dialog returns an empty result at
// once.
GtkState g_gtk = GtkState::Untried;

// GTK shares the display with the program's window: the same windowing
// system as SDL, and the process's locale is left alone.
bool StartGtk() {
  if (g_gtk == GtkState::Untried) {
    // gtk_disable_setlocale must come before gtk_init_check. Holding GDK to SDL's video driver
    // puts the dialog on the same display server, which the X11 owner link in StayAbove needs.
    gtk_disable_setlocale();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driver && std::string(driver) == "x11") gdk_set_allowed_backends("x11");
      if (driver && std::string(driver) == "wayland") gdk_set_allowed_backends("wayland");
    }
    // gtk_init_check gives false when no display can be opened instead of ending the process.
    g_gtk = gtk_init_check(nullptr, nullptr) ? GtkState::Ready : GtkState::Failed;
    if (g_gtk == GtkState::Failed) DebugLog("[FileDialog] No display for the file dialogs");
  }
  return g_gtk == GtkState::Ready;
}

// Gives 0 for a missing or empty path, 1 for a regular file, 2 for a folder and 3 for anything
// else; stat follows symbolic links, so a link to a folder gives 2.
int PathType(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return 1;
  if (S_ISDIR(st.st_mode)) return 2;
  return 3;
}

// A path without a slash lies in "." and "/x" has parent "/"; "/home/a/b.txt" gives "/home/a".
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

gboolean MatchFilter(const GtkFileFilterInfo* info, gpointer data) {
  const auto* filter = static_cast<const TFileDialogFilter*>(data);
  // The display name is matched when GTK gives one, else the file name, and only its part after
  // the last slash is tried against each pattern.
  const char* name = info->display_name ? info->display_name : info->filename;
  if (!name) return FALSE;
  const std::string base = BaseName(name);
  for (const std::string& pattern : filter->Patterns)
    if (FileNameMatches(base, pattern)) return TRUE;
  return FALSE;
}

gboolean WhileOpenTick(gpointer data) {
  const auto* request = static_cast<const TFileDialogRequest*>(data);
  if (request->WhileOpen) request->WhileOpen();
  // Returning G_SOURCE_CONTINUE keeps the timeout alive until RunGtkDialog removes it, so
  // WhileOpen keeps running inside gtk_dialog_run's nested loop.
  return G_SOURCE_CONTINUE;
}

// The monitor of the owner's window, else the primary (or first) monitor.
GdkMonitor* MonitorOf(GtkWidget* dialog) {
  GdkDisplay* display = gtk_widget_get_display(dialog);
  // The owner window is present only when StayAbove stored it. Otherwise the primary monitor is
  // used, then monitor 0, and the result is null when the display has none.
  auto* parent = static_cast<GdkWindow*>(g_object_get_data(G_OBJECT(dialog), "kelvane-owner"));
  GdkMonitor* monitor = parent ? gdk_display_get_monitor_at_window(display, parent) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// The size FitOnScreen wants for a dialog, kept on the dialog.
struct TDialogSize {
  int Width = 0, Height = 0;
};

void ApplyDialogSize(GtkWidget* dialog) {
  const auto* size =
      static_cast<const TDialogSize*>(g_object_get_data(G_OBJECT(dialog), "kelvane-size"));
  if (size) gtk_window_resize(GTK_WINDOW(dialog), size->Width, size->Height);
}

// The chooser sizes itself from its own defaults when it is shown and when
// its contents change (wider and higher than small screens), over any default
// size set before. It is never larger than the work area of its screen and
// always centred on it, so that its buttons are on the screen; and it takes
// the wanted size again after each of its own sizings.
void FitOnScreen(GtkWidget* dialog, int width, int height) {
  if (GdkMonitor* monitor = MonitorOf(dialog)) {
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    constexpr int frame = 64;  // room for the window manager's frame
    // 64 pixels are kept for the frame, and a work area of 128 pixels or less gets no limit. An
    // 800x600 area caps the 760x520 request at 736x520, and a 1280x720 one leaves it as it is.
    if (area.width > 2 * frame && area.height > 2 * frame) {
      GdkGeometry limits{};
      limits.max_width = area.width - frame;
      limits.max_height = area.height - frame;
      gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &limits, GDK_HINT_MAX_SIZE);
      width = std::min(width, limits.max_width);
      height = std::min(height, limits.max_height);
    }
  }
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ALWAYS);
  gtk_window_set_default_size(GTK_WINDOW(dialog), width, height);
  // The wanted size belongs to the dialog's object data and is deleted when the dialog is
  // finalised.
  g_object_set_data_full(G_OBJECT(dialog), "kelvane-size", new TDialogSize{width, height},
                         [](gpointer p) { delete static_cast<TDialogSize*>(p); });
  // Connected after the default handler, so this resize follows GTK's own sizing on mapping.
  g_signal_connect_after(dialog, "map",
                         G_CALLBACK(+[](GtkWidget* widget, gpointer) { ApplyDialogSize(widget); }),
                         nullptr);
  // The chooser widget inside announces its own sizings.
  GList* children =
      gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))));
  for (GList* c = children; c; c = c->next) {
    GtkWidget* child = GTK_WIDGET(c->data);
    if (!GTK_IS_FILE_CHOOSER(child) ||
        g_signal_lookup("default-size-changed", G_OBJECT_TYPE(child)) == 0)
      continue;
    // Only file-chooser children whose type has a default-size-changed signal are connected;
    // connect_object drops the handler when the dialog goes.
    g_signal_connect_object(
        child, "default-size-changed",
        G_CALLBACK(+[](GtkWidget*, gpointer window) { ApplyDialogSize(GTK_WIDGET(window)); }),
        dialog, static_cast<GConnectFlags>(G_CONNECT_AFTER));
  }
  g_list_free(children);
}

// Keeps the dialog above the program's window.
void StayAbove(GtkWidget* dialog, TWindow* owner) {
  // Realising creates the dialog's GdkWindow, which set_transient_for needs before the dialog is
  // shown.
  gtk_widget_realize(dialog);
#ifdef GDK_WINDOWING_X11
  if (!owner) return;
  SDL_Window* native = NativeWindow(owner);
  if (!native) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // The link is made only when SDL and GDK both use X11: the SDL window's X id is wrapped as a
  // foreign GdkWindow. The dialog's data keeps that reference, and MonitorOf reads it.
  if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return;
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
  if (!parent) return;
  gdk_window_set_transient_for(gtk_widget_get_window(dialog), parent);
  g_object_set_data_full(G_OBJECT(dialog), "kelvane-owner", parent, g_object_unref);
#else
  (void)owner;
#endif
}

// A modal question or notice over the file dialog. True for Yes.
bool AskOver(GtkWidget* dialog, GtkMessageType type, GtkButtonsType buttons,
             const std::string& text) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(dialog), GTK_DIALOG_MODAL, type, buttons, "%s",
                                          text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(GTK_WINDOW(dialog)));
  // This run nests inside the chooser's own run. Only GTK_RESPONSE_YES gives true, so OK on a
  // notice gives false, which the notice callers ignore.
  const int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return answer == GTK_RESPONSE_YES;
}

std::string DisplayName(const std::string& path) {
  // Turns file-system bytes into UTF-8 for the message text, falling back to the raw path when
  // nothing comes back.
  gchar* display = g_filename_display_name(path.c_str());
  std::string text = display ? display : path;
  g_free(display);
  return text;
}

std::string RunGtkDialog(const TFileDialogRequest& request) {
  if (!StartGtk()) return "";
  const GtkFileChooserAction action =
      request.Save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      request.Title.c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
      request.Save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser,
                                                 FALSE);  // asked below, after the extension

  for (const TFileDialogFilter& f : request.Filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.Name.c_str());
    // Each filter points at the request's own TFileDialogFilter with no destroy function; the
    // request outlives the dialog, which is destroyed before this function returns.
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchFilter,
                               const_cast<TFileDialogFilter*>(&f), nullptr);
    gtk_file_chooser_add_filter(chooser, filter);
  }
  std::string folder = request.InitialFolder;
  // The start folder is the request's folder, else the last chosen folder, else the working
  // directory; each choice must be an existing folder.
  if (folder.empty() || PathType(folder) != 2) folder = g_lastFolder;
  if (folder.empty() || PathType(folder) != 2) {
    gchar* cwd = g_get_current_dir();
    folder = cwd ? cwd : "";
    g_free(cwd);
  }
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (!request.InitialName.empty()) {
    // A save dialog shows the name as UTF-8 in its entry. An open dialog can only preselect a full
    // path, so the name is used there only with InitialFolder.
    if (request.Save) {
      gchar* utf8 = g_filename_to_utf8(request.InitialName.c_str(), -1, nullptr, nullptr, nullptr);
      if (utf8) gtk_file_chooser_set_current_name(chooser, utf8);
      g_free(utf8);
    } else if (!request.InitialFolder.empty()) {
      const std::string full = request.InitialFolder + "/" + request.InitialName;
      gtk_file_chooser_set_filename(chooser, full.c_str());
    }
  }
  StayAbove(dialog, request.Owner);
  FitOnScreen(dialog, 760, 520);
  // The count covers the whole run and is decremented on the single exit path below.
  g_openDialogs++;

  const guint ticker = g_timeout_add(5, WhileOpenTick, const_cast<TFileDialogRequest*>(&request));
  std::string result;
  for (;;) {
    // Each pass runs the dialog again, so a rejected choice reopens it; any response other than
    // accept ends with an empty result.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) != GTK_RESPONSE_ACCEPT) break;
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    std::string path = chosen ? chosen : "";
    g_free(chosen);
    if (path.empty()) continue;
    if (!request.Save) {
      // An open dialog accepts only an existing regular file; a folder or a missing name reopens
      // it without a message.
      if (PathType(path) == 1) {
        result = path;
        break;
      }
      continue;
    }
    // The extension is added first, so the later checks apply to the path that will be returned:
    // "/tmp/out" with "txt" is checked as "/tmp/out.txt".
    path = WithDefaultExtension(path, request.DefaultExtension);
    const std::string folder = ParentFolder(path);
    if (PathType(folder) != 2) {
      AskOver(dialog, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
              "The folder \"" + DisplayName(folder) + "\" does not exist.");
      continue;
    }
    // WrittenAs maps the choice to the file really written, and the existence checks test that
    // file, while the chosen path is what is returned.
    const std::string written = request.WrittenAs ? request.WrittenAs(path) : path;
    const int type = PathType(written);
    if (type == 2) {
      AskOver(dialog, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
              "\"" + DisplayName(BaseName(written)) + "\" is a folder.");
      continue;
    }
    if (type != 0) {
      if (!AskOver(dialog, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                   "\"" + DisplayName(BaseName(written)) +
                       "\" already exists.\nDo you want to replace it?"))
        continue;
      // Kept for ConfirmedReplacement, so the caller can read which file the user already agreed
      // to overwrite.
      g_confirmedReplacement = written;
    }
    result = path;
    break;
  }
  // Only a successful choice moves the start folder; cancelling keeps the previous one.
  if (!result.empty()) g_lastFolder = ParentFolder(result);
  g_source_remove(ticker);
  g_openDialogs--;
  // Pending events are run after destroying the dialog, so GTK finishes removing it before control
  // returns.
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return result;
}

}  // namespace

std::string RunFileDialog(const TFileDialogRequest& request) {
  // Cleared before every dialog, so ConfirmedReplacement reflects only the latest one, from the
  // backend or from GTK.
  g_confirmedReplacement.clear();
  if (Backend()) return Backend()(request);
  return RunGtkDialog(request);
}

std::string ConfirmedReplacement() {
  return g_confirmedReplacement;
}

TFileDialogBackend SetFileDialogBackend(TFileDialogBackend backend) {
  // The previous backend is moved out and returned so it can be restored; an empty backend makes
  // RunFileDialog use GTK again.
  TFileDialogBackend previous = std::move(Backend());
  Backend() = std::move(backend);
  return previous;
}

bool FileDialogHasFocus() {
  // With a dialog open, this is true when any GTK top-level is active, the chooser or a message
  // box over it.
  if (g_openDialogs == 0 || g_gtk != GtkState::Ready) return false;
  GList* windows = gtk_window_list_toplevels();
  bool active = false;
  for (GList* w = windows; w && !active; w = w->next)
    active = gtk_window_is_active(GTK_WINDOW(w->data));
  g_list_free(windows);
  return active;
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  if (extension.empty()) return result;
  const size_t slash = result.find_last_of('/');
  const std::string_view name =
      std::string_view(result).substr(slash == std::string::npos ? 0 : slash + 1);
  // A path ending in "/" has an empty name and stays unchanged.
  if (name.empty()) return result;
  const size_t dot = name.find_last_of('.');
  // A name counts as having an extension only with a dot that is neither first nor last: "a.txt"
  // is kept, ".profile" becomes ".profile.txt", and "a." becomes "a.txt".
  if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size()) return result;
  if (name.back() != '.') result += '.';
  result += extension;
  return result;
}

bool FileNameMatches(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point for the last "*".
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes just after it,
      // so "*.txt" meets "ab.txt" once the star covers "ab".
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match the empty rest, so "a*" matches "a"; any other leftover pattern character
  // means no match.
  return p == pattern.size();
}
