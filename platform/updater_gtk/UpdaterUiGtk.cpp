/*
 * Wraps GTK 3 and GLib behind the updater's gadget interface. CreateMainWindow builds a
 * non-resizable window around a GtkFixed client area, and CreateGadget places each control there
 * at absolute pixel positions, recording it in a per-gadget widget array that the setters and
 * NativeWidget read. Window closing, button clicks and timer ticks all become TUpdaterEvent values
 * passed to one file-wide hook, so the hook set last receives every event. Callers run the loop
 * either by blocking in WaitForEvents or by calling PumpEvents repeatedly; EndProgram either exits
 * the process or, in quit-only mode, stops the timer and leaves the loop.
 */
#include "platform/updater_gtk/UpdaterUiGtk.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace {

// Sized so that every Gadget value from 0 up to OkButton indexes the widget array.
constexpr int kGadgetCount = static_cast<int>(Gadget::OkButton) + 1;

// Keeps the controls close to their pixel sizes: the theme's padding would
// make a 17-pixel button and a 15-pixel bar several times taller.
constexpr const char* kCompactCss =
    "button.updater-ok { min-height: 0; padding: 0 8px; }"
    "progressbar.updater-bar trough, progressbar.updater-bar progress { min-height: 13px; }"
    "frame.updater-panel > border { border-radius: 3px; }";

// Shared by all instances; while it is null, Dispatch drops every event.
UpdaterHook g_hook = nullptr;

void Dispatch(const TUpdaterEvent& event) {
  if (g_hook) g_hook(event);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  TUpdaterEvent e;
  e.Type = UpdaterEventType::CloseWindow;
  Dispatch(e);
  // Returning TRUE stops GTK's default handler from destroying the window.
  return TRUE;  // the hook decides; the window stays until the program ends
}

void OnClicked(GtkButton*, gpointer data) {
  TUpdaterEvent e;
  e.Type = UpdaterEventType::GadgetPressed;
  // The gadget travels as the callback's user data, packed into the pointer by GINT_TO_POINTER
  // when the signal is connected.
  e.Source = static_cast<Gadget>(GPOINTER_TO_INT(data));
  Dispatch(e);
}

gboolean OnTick(gpointer) {
  TUpdaterEvent e;
  e.Type = UpdaterEventType::Timer;
  Dispatch(e);
  return G_SOURCE_CONTINUE;
}

}  // namespace

// Every entry is null until CreateMainWindow or CreateGadget fills it, and the setters skip a null
// entry.
struct TUpdaterUiGtk::Impl {
  GtkWidget* window = nullptr;
  GtkWidget* root = nullptr;   // the window's client area
  GtkWidget* inner = nullptr;  // the group box's inner area
  GtkWidget* gadgets[kGadgetCount] = {};
};

bool TUpdaterUiGtk::Init() {
  // Passing null arguments means no command-line options are parsed; this must succeed before any
  // widget is created.
  return gtk_init_check(nullptr, nullptr);
}

TUpdaterUiGtk::TUpdaterUiGtk() : impl_(new Impl) {}

TUpdaterUiGtk::~TUpdaterUiGtk() {
  // The timer is removed and the hook cleared first, so no tick or signal reaches the hook while
  // the widgets are torn down; destroying the window also destroys every gadget inside it.
  StopTimer();
  g_hook = nullptr;
  if (impl_->window) gtk_widget_destroy(impl_->window);
  delete impl_;
}

void TUpdaterUiGtk::CreateMainWindow(std::string_view title, int clientWidth, int clientHeight) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference, so the provider stays active for every widget on the
  // default screen, including later dialogs.
  g_object_unref(css);

  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The title is copied into a std::string because a string_view need not end in a null character.
  gtk_window_set_title(GTK_WINDOW(w), std::string(title).c_str());
  gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
  gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER);
  g_signal_connect(w, "delete-event", G_CALLBACK(OnDelete), nullptr);
  GtkWidget* root = gtk_fixed_new();
  // The fixed container's size request, not the window's, sets the client area; with resizing off,
  // the window fits itself to it.
  gtk_widget_set_size_request(root, clientWidth, clientHeight);
  gtk_container_add(GTK_CONTAINER(w), root);
  gtk_widget_show(root);
  impl_->window = w;
  impl_->root = root;
  // Registering the window as a gadget lets SetGadgetText, ShowGadget and EnableGadget act on it
  // like any control.
  impl_->gadgets[static_cast<int>(Gadget::Window)] = w;
}

void TUpdaterUiGtk::CreateGadget(Gadget gadget, int x, int y, int width, int height,
                                 std::string_view text) {
  const std::string t(text);
  GtkWidget* g = nullptr;
  // Controls go inside the status panel's frame once it exists, at coordinates relative to its
  // inner area; until then they land in the root area, so the panel must be created first.
  GtkWidget* parent = impl_->inner;
  switch (gadget) {
    case Gadget::Window:
      return;
    case Gadget::StatusPanel: {
      g = gtk_frame_new(t.c_str());
      gtk_style_context_add_class(gtk_widget_get_style_context(g), "updater-panel");
      GtkWidget* inner = gtk_fixed_new();
      gtk_container_add(GTK_CONTAINER(g), inner);
      gtk_widget_show(inner);
      impl_->inner = inner;
      parent = impl_->root;
      break;
    }
    case Gadget::ProgressBar:
      g = gtk_progress_bar_new();
      gtk_style_context_add_class(gtk_widget_get_style_context(g), "updater-bar");
      break;
    case Gadget::SizeLabel:
    case Gadget::SpeedLabel:
    case Gadget::MessageLabel:
      g = gtk_label_new(t.c_str());
      // Size text runs from the left edge, speed text is right-aligned and the message is centred,
      // each pinned to the top of its box.
      if (gadget == Gadget::SizeLabel) {
        gtk_label_set_xalign(GTK_LABEL(g), 0.0f);
      } else if (gadget == Gadget::SpeedLabel) {
        gtk_label_set_xalign(GTK_LABEL(g), 1.0f);
      } else {
        gtk_label_set_xalign(GTK_LABEL(g), 0.5f);
        gtk_label_set_justify(GTK_LABEL(g), GTK_JUSTIFY_CENTER);
      }
      gtk_label_set_yalign(GTK_LABEL(g), 0.0f);
      break;
    case Gadget::OkButton:
      g = gtk_button_new_with_label(t.c_str());
      gtk_style_context_add_class(gtk_widget_get_style_context(g), "updater-ok");
      g_signal_connect(g, "clicked", G_CALLBACK(OnClicked),
                       GINT_TO_POINTER(static_cast<int>(gadget)));
      break;
  }
  if (!parent) parent = impl_->root;
  // The size request fixes the control's pixel size; the compact CSS classes keep the theme from
  // enlarging it.
  gtk_widget_set_size_request(g, width, height);
  gtk_fixed_put(GTK_FIXED(parent), g, x, y);
  gtk_widget_show(g);
  impl_->gadgets[static_cast<int>(gadget)] = g;
}

void TUpdaterUiGtk::ShowMainWindow() {
  if (impl_->window) gtk_widget_show(impl_->window);
}

void TUpdaterUiGtk::AddMinimizeBox() {
  // The window manager draws the title bar; a normal top-level window that
  // cannot be resized keeps its minimise button and loses maximising.
  if (impl_->window)
    gtk_window_set_type_hint(GTK_WINDOW(impl_->window), GDK_WINDOW_TYPE_HINT_NORMAL);
}

void TUpdaterUiGtk::SetGadgetText(Gadget gadget, std::string_view text) {
  GtkWidget* g = impl_->gadgets[static_cast<int>(gadget)];
  if (!g) return;
  const std::string t(text);
  // Each widget type takes its text through its own setter; the progress bar has none and ignores
  // the text.
  switch (gadget) {
    case Gadget::Window:
      gtk_window_set_title(GTK_WINDOW(g), t.c_str());
      break;
    case Gadget::StatusPanel:
      gtk_frame_set_label(GTK_FRAME(g), t.c_str());
      break;
    case Gadget::SizeLabel:
    case Gadget::SpeedLabel:
    case Gadget::MessageLabel:
      gtk_label_set_text(GTK_LABEL(g), t.c_str());
      break;
    case Gadget::OkButton:
      gtk_button_set_label(GTK_BUTTON(g), t.c_str());
      break;
    case Gadget::ProgressBar:
      break;
  }
}

void TUpdaterUiGtk::ShowGadget(Gadget gadget, bool visible) {
  GtkWidget* g = impl_->gadgets[static_cast<int>(gadget)];
  if (!g) return;
  if (visible)
    gtk_widget_show(g);
  else
    gtk_widget_hide(g);
}

void TUpdaterUiGtk::EnableGadget(Gadget gadget, bool enabled) {
  GtkWidget* g = impl_->gadgets[static_cast<int>(gadget)];
  if (g) gtk_widget_set_sensitive(g, enabled);
}

void TUpdaterUiGtk::ResizeGadget(Gadget gadget, int x, int y, int width, int height) {
  GtkWidget* g = impl_->gadgets[static_cast<int>(gadget)];
  if (!g || gadget == Gadget::Window) return;
  GtkWidget* parent = gtk_widget_get_parent(g);
  // Positions are relative to the gadget's parent, the root or the panel's inner area; under a
  // parent that is not a GtkFixed only the size changes.
  if (GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), g, x, y);
  gtk_widget_set_size_request(g, width, height);
}

void TUpdaterUiGtk::SetProgress(double fraction) {
  GtkWidget* g = impl_->gadgets[static_cast<int>(Gadget::ProgressBar)];
  if (g) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(g), fraction);
}

bool TUpdaterUiGtk::MessageBox(std::string_view title, std::string_view text, bool question,
                               bool serious) {
  const std::string t(text);
  // The text goes through a "%s" format, so percent signs in it are shown as written; with no main
  // window the dialog has no parent.
  GtkWidget* dialog = gtk_message_dialog_new(
      impl_->window ? GTK_WINDOW(impl_->window) : nullptr,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      serious ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO,
      question ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", t.c_str());
  // GTK 3 no longer draws the message type's icon by itself.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name(serious ? "dialog-warning" : "dialog-information",
                                                 GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  // Enter chooses OK.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // The dialog's own loop keeps dispatching the timer and the other events.
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  // Cancel, closing the dialog or Escape give other responses, so only OK yields true.
  return response == GTK_RESPONSE_OK;
}

void TUpdaterUiGtk::SetEventHook(UpdaterHook hook) {
  g_hook = hook;
}

void TUpdaterUiGtk::StartTimer(int ticksPerSecond) {
  // A running timer is removed first, so a restart leaves a single source ticking.
  StopTimer();
  // The interval is in whole milliseconds: 4 ticks per second give 250, 3 give 333.
  GSource* source = g_timeout_source_new(static_cast<guint>(1000 / ticksPerSecond));
  // A tick that opens a message box goes on receiving ticks from inside it.
  g_source_set_can_recurse(source, TRUE);
  g_source_set_callback(source, OnTick, nullptr, nullptr);
  // The returned id is what StopTimer and TimerRunning use; the default context (null) ties the
  // timer to gtk_main and PumpEvents.
  timer_ = g_source_attach(source, nullptr);
  g_source_unref(source);
}

void TUpdaterUiGtk::StopTimer() {
  // Resetting to 0 makes TimerRunning report false.
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void TUpdaterUiGtk::WaitForEvents() {
  // Blocks until gtk_main_quit, which in this file only EndProgram calls, in quit-only mode.
  gtk_main();
}

bool TUpdaterUiGtk::PumpEvents() {
  // Bounded, so a flood of events cannot hold the caller.
  for (int i = 0; i < 64 && !ended_ && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  return !ended_;
}

void TUpdaterUiGtk::EndProgram() {
  // Set first so that a PumpEvents loop which called into the hook stops at its next check.
  ended_ = true;
  if (endQuitsLoopOnly_) {
    StopTimer();
    // Quits only when a gtk_main loop is running, as when EndProgram comes from a hook inside
    // WaitForEvents.
    if (gtk_main_level() > 0) gtk_main_quit();
    return;
  }
  // Outside quit-only mode the process ends here with status 0 and never returns to the caller.
  std::exit(0);
}

bool TUpdaterUiGtk::OpenUrl(std::string_view url) {
  GError* error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri(std::string(url).c_str(), nullptr, &error);
  // The error's message is discarded; the caller learns only success or failure.
  if (error) g_error_free(error);
  return ok;
}

std::string TUpdaterUiGtk::DisplayFileName(std::string_view name) {
  gchar* display = g_filename_display_name(std::string(name).c_str());
  // g_filename_display_name converts the name from GLib's file-name encoding to UTF-8; the base
  // class's version is the fallback when it returns null.
  std::string text = display ? display : TUpdaterUi::DisplayFileName(name);
  g_free(display);
  return text;
}

void* TUpdaterUiGtk::NativeWidget(Gadget gadget) const {
  return impl_->gadgets[static_cast<int>(gadget)];
}
