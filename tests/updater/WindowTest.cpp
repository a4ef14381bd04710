// The GTK window of the updater under a virtual display: its controls and
// texts, the timer, message boxes that keep the timer ticking, the OK button
// and the close request. Skipped (exit code 77) when no display opens.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/updater_gtk/UpdaterUiGtk.h"
#include "updater/Updater.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterStatus.h"

namespace {

std::vector<TUpdaterEvent> g_events;
void RecordEvent(const TUpdaterEvent& e) {
  g_events.push_back(e);
}

int Ticks() {
  int n = 0;
  for (const auto& e : g_events) n += e.Type == UpdaterEventType::Timer;
  return n;
}

// Runs the main loop for about `ms` milliseconds.
void RunLoop(int ms) {
  g_timeout_add(
      ms,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
}

// Runs the main loop until `n` ticks have arrived, for at most five seconds.
void RunUntilTicks(int n) {
  const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (Ticks() < n && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
}

GtkWidget* Widget(TUpdaterUiGtk& ui, Gadget g) {
  return static_cast<GtkWidget*>(ui.NativeWidget(g));
}

struct DialogSeen {
  std::string title, text, icon;
  int ticksWhileOpen = 0;
};

class UpdaterWindow : public ::testing::Test {
 protected:
  TUpdaterUiGtk ui;
  void SetUp() override {
    ResetUpdater();
    g_events.clear();
    ui.SetEndQuitsLoopOnly(true);
    UpdaterGlobals.Ui = &ui;
    UpdaterGlobals.UpdaterTitle = MakeUpdaterTitle();
    CreateUpdaterWindow();
  }
  void TearDown() override { ResetUpdater(); }
};

}  // namespace

TEST_F(UpdaterWindow, HasTheControlsAndTextsOfEachStatus) {
  GtkWidget* window = Widget(ui, Gadget::Window);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Kelvane Updater v1.01");
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(window)));
  EXPECT_TRUE(gtk_widget_get_visible(window));
  EXPECT_FALSE(gtk_widget_get_visible(Widget(ui, Gadget::ProgressBar)));
  EXPECT_FALSE(gtk_widget_get_visible(Widget(ui, Gadget::OkButton)));
  EXPECT_FALSE(gtk_widget_get_sensitive(Widget(ui, Gadget::OkButton)));
  EXPECT_TRUE(gtk_widget_get_visible(Widget(ui, Gadget::MessageLabel)));

  SetUpdaterStatus(UpdaterStatus::CheckingVersions);
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(Widget(ui, Gadget::StatusPanel))),
               "Looking for Updates");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(Widget(ui, Gadget::MessageLabel))),
               "Checking versions ...");
  SetUpdaterStatus(UpdaterStatus::DownloadingFullPack);
  EXPECT_TRUE(gtk_widget_get_visible(Widget(ui, Gadget::ProgressBar)));
  EXPECT_TRUE(gtk_widget_get_visible(Widget(ui, Gadget::SpeedLabel)));
  EXPECT_FALSE(gtk_widget_get_visible(Widget(ui, Gadget::MessageLabel)));
  ui.SetProgress(0.5);
  EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(Widget(ui, Gadget::ProgressBar))),
                   0.5);
  SetUpdaterStatus(UpdaterStatus::NoConnection);
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(Widget(ui, Gadget::StatusPanel))), "Error");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(Widget(ui, Gadget::MessageLabel))),
               "Can't connect to server!");
  EXPECT_TRUE(gtk_widget_get_visible(Widget(ui, Gadget::OkButton)));
  EXPECT_TRUE(gtk_widget_get_sensitive(Widget(ui, Gadget::OkButton)));
  EXPECT_FALSE(gtk_widget_get_visible(Widget(ui, Gadget::ProgressBar)));
  RunLoop(50);  // lays the window out and draws it once
}

// A folder name that is not UTF-8 reaches a label converted, never raw
// (GTK would warn and draw it broken).
TEST_F(UpdaterWindow, FileNamesAreShownThroughTheDisplayConversion) {
  const std::string shown = ui.DisplayFileName("/home/K\xE9lvane dir");
  EXPECT_TRUE(g_utf8_validate(shown.c_str(), -1, nullptr)) << shown;
  EXPECT_NE(shown.find("lvane dir"), std::string::npos);
  EXPECT_EQ(ui.DisplayFileName("/home/K\xC3\xA9lvane"), "/home/K\xC3\xA9lvane");
}

TEST_F(UpdaterWindow, TicksButtonsAndCloseReachTheHook) {
  ui.SetEventHook(RecordEvent);
  ui.StartTimer(50);
  RunUntilTicks(3);
  EXPECT_GE(Ticks(), 3);
  ui.StopTimer();
  g_events.clear();
  RunLoop(60);
  EXPECT_EQ(Ticks(), 0) << "a stopped timer sends nothing";

  gtk_widget_show(Widget(ui, Gadget::OkButton));
  gtk_widget_set_sensitive(Widget(ui, Gadget::OkButton), TRUE);
  gtk_button_clicked(GTK_BUTTON(Widget(ui, Gadget::OkButton)));
  gtk_window_close(GTK_WINDOW(Widget(ui, Gadget::Window)));
  RunLoop(30);
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].Type, UpdaterEventType::GadgetPressed);
  EXPECT_EQ(g_events[0].Source, Gadget::OkButton);
  EXPECT_EQ(g_events[1].Type, UpdaterEventType::CloseWindow);
  EXPECT_TRUE(gtk_widget_get_visible(Widget(ui, Gadget::Window))) << "the hook decides";
}

TEST_F(UpdaterWindow, AMessageBoxIsModalCaptionedAndKeepsTheTimerTicking) {
  ui.SetEventHook(RecordEvent);
  static DialogSeen seen;
  seen = DialogSeen{};
  // Answers the box once a few ticks have arrived while it was open (or after
  // five seconds), noting what it showed.
  static int waited = 0;
  waited = 0;
  g_timeout_add(
      20,
      [](gpointer) -> gboolean {
        if (Ticks() < 3 && ++waited < 250) return G_SOURCE_CONTINUE;
        GList* windows = gtk_window_list_toplevels();
        for (GList* l = windows; l; l = l->next) {
          if (!GTK_IS_MESSAGE_DIALOG(l->data)) continue;
          GtkWidget* dialog = GTK_WIDGET(l->data);
          seen.title = gtk_window_get_title(GTK_WINDOW(dialog));
          gchar* text = nullptr;
          g_object_get(dialog, "text", &text, nullptr);
          seen.text = text ? text : "";
          g_free(text);
          G_GNUC_BEGIN_IGNORE_DEPRECATIONS
          GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(dialog));
          G_GNUC_END_IGNORE_DEPRECATIONS
          const gchar* icon = nullptr;
          if (GTK_IS_IMAGE(image)) gtk_image_get_icon_name(GTK_IMAGE(image), &icon, nullptr);
          seen.icon = icon ? icon : "";
          seen.ticksWhileOpen = Ticks();
          EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
          gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        }
        g_list_free(windows);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  ui.StartTimer(50);
  const bool ok =
      ui.MessageBox(UpdaterGlobals.UpdaterTitle, "Download the latest Update instead?", true, true);
  ui.StopTimer();
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen.title, "Kelvane Updater v1.01");
  EXPECT_EQ(seen.text, "Download the latest Update instead?");
  EXPECT_EQ(seen.icon, "dialog-warning");
  EXPECT_GE(seen.ticksWhileOpen, 3);
}

// Between the short waits of a request the window is served: a close request
// that arrives then reaches the hook, whose end of the program stops the
// request (PumpEvents gives false from then on).
TEST_F(UpdaterWindow, PumpingServesACloseRequestAndReportsTheEnd) {
  RunLoop(30);
  EXPECT_TRUE(ui.PumpEvents());
  gtk_window_close(GTK_WINDOW(Widget(ui, Gadget::Window)));
  bool running = true;
  for (int i = 0; i < 500 && running; ++i) {
    running = ui.PumpEvents();
    if (running) g_usleep(1000);
  }
  EXPECT_FALSE(running) << "the close request ended the program";
  EXPECT_FALSE(ui.PumpEvents());
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!TUpdaterUiGtk::Init()) {
    std::printf("No display: the window tests are skipped.\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
