/*
 * Runs GdkBackendOrder over a table of GDK_BACKEND and DISPLAY values, with nullptr for a variable
 * that is not set, and compares the backend order it returns with the expected one.
 */
#include "platform/gtk/BackendChoice.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char *name;
    const char *gdkBackend;
    const char *display;
    // Empty where GDK_BACKEND already holds a non-empty choice, whatever DISPLAY says.
    const char *expected;
};

TEST(BackendChoiceTest, PrefersX11WhereAnXServerIsReachableAndLeavesAPlayersChoiceAlone) {
    const Row rows[] = {
        {"X11 session", nullptr, ":0", "x11,wayland"},
        {"Wayland session with XWayland", nullptr, ":1", "x11,wayland"},
        {"Wayland session without XWayland", nullptr, nullptr, "wayland,x11"},
        {"empty DISPLAY is no X server", nullptr, "", "wayland,x11"},
        {"player asks for Wayland", "wayland", ":1", ""},
        {"player asks for X11", "x11", nullptr, ""},
        {"empty GDK_BACKEND is no choice", "", ":0", "x11,wayland"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GdkBackendOrder(row.gdkBackend, row.display), row.expected);
    }
}

} // namespace
