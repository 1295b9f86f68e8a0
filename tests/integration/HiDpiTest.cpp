// A desktop scaled by two (GDK_SCALE=2) on a 3840 x 2160 Xvfb screen, a 1920 x 1080 desktop
// in window pixels: windows take twice the device pixels, pictures are doubled pixel for
// pixel, the two-pixel resize strips are four device pixels wide, and the game window still
// takes 0.8 of the work area.

#include "game/GameForm.h"
#include "platform/Forms.h"
#include "platform/gtk/GtkBackend.h"
#include "tests/integration/GuiTest.h"
#include "tests/integration/InProcessGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

using namespace std::chrono_literals;

namespace {

class ScaledEnvironment : public gui::InProcessEnvironment {
public:
    ScaledEnvironment() : InProcessEnvironment("hidpi-test") {}

protected:
    void BeforeBackend() override {
        // For this process's game window and for the launcher processes alike.
        setenv("GDK_SCALE", "2", 1);
        unsetenv("GDK_BACKEND");
        unsetenv("WAYLAND_DISPLAY");
    }
};
const auto *const kGtk = gui::AddInProcessEnvironment(new ScaledEnvironment);

using gui::Rgb;
using gui::ScreenArea;

std::optional<gui::Window> WaitForWindow(const std::string &title, int width,
                                         std::chrono::milliseconds timeout = 30s) {
    std::optional<gui::Window> found;
    gui::WaitUntil(
        [&] {
            for (const auto &id : gui::FindWindows("^" + title + "$"))
                if (auto g = gui::WindowGeometry(id); g && g->width == width) {
                    found = gui::Window{id, *g};
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

::testing::AssertionResult WindowIs(const std::string &id, int x, int y, int width, int height) {
    std::optional<gui::Geometry> g;
    if (gui::WaitUntil(
            [&] {
                g = gui::WindowGeometry(id);
                return g && g->x == x && g->y == y && g->width == width && g->height == height;
            },
            10s))
        return ::testing::AssertionSuccess();
    auto f = ::testing::AssertionFailure()
             << "expected " << width << "x" << height << " at " << x << "," << y;
    if (g)
        f << ", X has " << g->width << "x" << g->height << " at " << g->x << "," << g->y;
    return f;
}

// A left-button drag in device pixels, in small steps.
void Drag(int x, int y, int dx, int dy) {
    gui::Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    gui::Pump(150ms);
    gui::Xdo("mousedown 1");
    gui::Pump(100ms);
    for (int i = 1; i <= 8; ++i) {
        gui::Xdo("mousemove " + std::to_string(x + dx * i / 8) + " " +
                 std::to_string(y + dy * i / 8));
        gui::Pump(40ms);
    }
    gui::Xdo("mouseup 1");
    gui::Pump(300ms);
}

TEST(HiDpiTest, LauncherTakesDevicePixelsAndDoublesItsSkinPixelForPixel) {
    gui::LauncherProcess launcher(74, "");
    auto w = WaitForWindow("Tarvessa", 2 * 1134);
    ASSERT_TRUE(w) << launcher.Stderr();
    // 1134 x 691 window pixels, centred on the 1920 x 1080 desktop.
    EXPECT_TRUE(WindowIs(w->id, 2 * 393, 2 * 194, 2 * 1134, 2 * 691));
    // The colour key is see-through at the corners once the skin is up.
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
            return ScreenArea(w->g.x + 4, w->g.y + 4, 1, 1) == std::vector<Rgb>{{0, 0, 0}};
        },
        20s))
        << "the corner is not see-through";
    gui::Pump(1s);
    gui::Screenshot("hidpi-launcher");

    // The compass on the skin: every window pixel is a 2 x 2 block of one colour, so the
    // picture is neither blurred by scaling nor drawn at half size.
    const int ox = w->g.x + 2 * 143, oy = w->g.y + 2 * 331, side = 200;
    const auto px = ScreenArea(ox, oy, side, side);
    ASSERT_EQ(px.size(), std::size_t(side * side));
    int blocks = 0, whole = 0, distinct = 0;
    std::vector<Rgb> seen;
    for (int y = 0; y < side; y += 2)
        for (int x = 0; x < side; x += 2) {
            const Rgb &a = px[std::size_t(y) * side + x];
            ++blocks;
            if (a == px[std::size_t(y) * side + x + 1] && a == px[std::size_t(y + 1) * side + x] &&
                a == px[std::size_t(y + 1) * side + x + 1])
                ++whole;
            if (seen.size() < 64 && std::find(seen.begin(), seen.end(), a) == seen.end()) {
                seen.push_back(a);
                ++distinct;
            }
        }
    EXPECT_GT(distinct, 20) << "no picture in the sampled area";
    EXPECT_EQ(whole, blocks) << "window pixels are not drawn as whole 2 x 2 blocks";
}

class HiDpiGameWindowTest : public gui::FormsTest {
protected:
    void SetUp() override { MakeForms(std::nullopt); }
};

TEST_F(HiDpiGameWindowTest, TakesEightTenthsOfTheWorkAreaAndSizesByItsScaledEdge) {
    // The work area is counted in window pixels: 1920 x 1080 on this screen.
    EXPECT_EQ(Form2->WorkAreaWidth, 1920);
    EXPECT_EQ(Form2->WorkAreaHeight, 1080);
    Form2->Show();
    auto w = WaitForWindow("Tarvo", 2 * 1536);
    ASSERT_TRUE(w) << "the game window never appeared";
    EXPECT_TRUE(WindowIs(w->id, 2 * 192, 2 * 108, 2 * 1536, 2 * 864));
    gui::Pump(500ms);
    gui::Screenshot("hidpi-game-window");

    // The resize strip is two window pixels, four device pixels: its inner device column
    // still sizes the window (by 200 device pixels, 100 window pixels).
    const int right = 2 * 192 + 2 * 1536;
    Drag(right - 4, 2 * 108 + 800, -200, 0);
    EXPECT_TRUE(WindowIs(w->id, 2 * 192, 2 * 108, 2 * 1436, 2 * 864));
    EXPECT_EQ(Form2->Width(), 1436);

    // The title bar moves it, in device pixels on the screen and window pixels in the form.
    const TPoint title = Form2->Image3->ClientToScreen({400, 15});
    Drag(2 * title.x, 2 * title.y, -100, 60);
    EXPECT_TRUE(WindowIs(w->id, 2 * 192 - 100, 2 * 108 + 60, 2 * 1436, 2 * 864));
    EXPECT_EQ(Form2->Left(), 192 - 50);
    EXPECT_EQ(Form2->Top(), 108 + 30);
}

} // namespace
