/*
 * Sets up and clears away the test binary's surroundings in a fixed order: the hook for a bus, the
 * home folder and its variables, then the backend with options a derived environment may change.
 * The forms built on top live in the globals Form1, Form2 and Form3, which EndForms resets so that
 * no test starts with pointers to another's windows.
 */
#include "tests/integration/InProcessGui.h"

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "launcher/EnterForm.h"
#include "platform/Forms.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/integration/Desktop.h"
#include "tests/integration/GuiTest.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace gui {

void InProcessEnvironment::SetUp() {
    BeforeBackend();
    FHome = TempFolder(FName).Release();
    // GLib reads the XDG folders once and keeps the answer, so these are set before GTK starts.
    setenv("HOME", FHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (FHome + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (FHome + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FHome + "/config").c_str(), 1);
    ASSERT_TRUE(InstallGtkBackend(BackendOptions())) << "no display";
    AfterBackend();
}

void InProcessEnvironment::TearDown() {
    BeforeCleanup();
    std::error_code ec;
    if (!FHome.empty())
        std::filesystem::remove_all(FHome, ec);
}

TGtkBackendOptions ProxiedEnvironment::BackendOptions() {
    // Made here because the proxy address has to be in the options before the backend is
    // installed.
    FServer = new LoopbackServer;
    TGtkBackendOptions options = InProcessEnvironment::BackendOptions();
    options.Proxy = FServer->ProxyUrl();
    return options;
}

void FormsTest::MakeForms(std::optional<int> launcherChannel, bool cleaner) {
    App = std::make_unique<TApplication>();
    if (launcherChannel)
        Application->CreateForm(Form1, *launcherChannel);
    Application->CreateForm(Form2);
    if (cleaner)
        Application->CreateForm(Form3);
    // Behind a launcher, the game window's blank page waits for the launcher's first real page
    // (a few seconds at most), so there only an idle game view is awaited.
    const TWebBrowser *first = launcherChannel ? Form1->WebBrowser1 : Form2->WebBrowser1;
    // A failed ASSERT only leaves MakeForms; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(WaitUntil([&] {
        return first->LocationURL() == "about:blank" && !first->Busy() &&
               !Form2->WebBrowser1->Busy();
    })) << "the blank page of start-up did not finish";
}

// A test may call this itself: TearDown's second call then finds App empty and the globals null.
void FormsTest::EndForms() {
    App.reset();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Pump(std::chrono::milliseconds(50));
}

} // namespace gui

namespace gui {

OwnBusEnvironment::~OwnBusEnvironment() = default;
void OwnBusEnvironment::BeforeBackend() {
    FBus = std::make_unique<desk::SessionBus>();
}
void OwnBusEnvironment::BeforeCleanup() {
    FBus.reset();
}

} // namespace gui

namespace gui {

// A popup menu sits in a top-level window of its own, recognised by its child. With several up,
// the last in the list wins.
std::optional<TPoint> ShownMenuAt() {
    std::optional<TPoint> at;
    GList *all = gtk_window_list_toplevels();
    for (GList *l = all; l; l = l->next) {
        GtkWidget *w = GTK_WIDGET(l->data);
        if (!gtk_widget_get_visible(w) || !GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(w))))
            continue;
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(w), &x, &y);
        at = TPoint{x, y};
    }
    // The list is the caller's to free, the windows in it are not.
    g_list_free(all);
    return at;
}

} // namespace gui
