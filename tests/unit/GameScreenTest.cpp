// The game window's full screen and zoom without a display: the frame each mode gives back
// after full screen, the page's request and F11 through the hook, and the zoom keys and the
// wheel through a scripted engine.

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "platform/Forms.h"
#include "tests/fixtures/FakeWebEngine.h"
#include "tests/unit/FakeBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ScreenRig {
    FakeBackend Desktop;
    FakeWebEngine Engine;
    std::unique_ptr<TApplication> App;

    ScreenRig() {
        Engine.Location = "http://game.example/play";
        SetBackend(&Desktop);
        App = std::make_unique<TApplication>();
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        Form2->WebBrowser1->SetEngine(&Engine);
        Form2->Show();
        Form2->StartGameUrl(83, "http://game.example/play");
    }
    ~ScreenRig() {
        App.reset();
        Form2 = nullptr;
        Form3 = nullptr;
        SetBackend(nullptr);
    }
    bool Key(WPARAM key, bool ctrl = false) {
        Desktop.CtrlDown = ctrl;
        MSG msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.hwnd = Form2->WebBrowser1->Handle();
        bool handled = false;
        Form2->AEMessage(msg, handled);
        Desktop.CtrlDown = false;
        return handled;
    }
};

const TRect kScreen = Bounds(0, 0, 1920, 1080);

// What each way into full screen gives back, from each frame the window may have had.
struct FrameRow {
    const char *name;
    std::function<void()> arrange; // puts the window in its frame
    bool byPage;                   // the page's request, else F11
};

TEST(GameScreen, FullScreenShowsThePageAloneAndGivesBackTheFrameItHad) {
    const FrameRow rows[] = {
        {"the 0.8 default, by the page", [] {}, true},
        {"the 0.8 default, by F11", [] {}, false},
        {"maximised, by the page", [] { Form2->SetWindowMode(smMaximized); }, true},
        {"maximised, by F11", [] { Form2->SetWindowMode(smMaximized); }, false},
        {"moved and resized, by the page", [] { Form2->SetBounds(40, 50, 1000, 700); }, true},
        {"moved and resized, by F11", [] { Form2->SetBounds(40, 50, 1000, 700); }, false},
    };
    for (const FrameRow &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenRig rig;
        row.arrange();
        const TRect frame = Form2->BoundsRect();
        const bool maximised = Form2->IsMaximized;
        const TRect browser = Form2->WebBrowser1->BoundsRect();
        if (row.byPage)
            rig.Engine.Events->PageFullScreenChanged(true);
        else
            EXPECT_TRUE(rig.Key(VK_F11));
        EXPECT_EQ(Form2->BoundsRect(), kScreen);
        EXPECT_FALSE(Form2->Panel1->Visible());
        EXPECT_EQ(Form2->Panel2->BoundsRect(), kScreen);
        EXPECT_EQ(Form2->WebBrowser1->BoundsRect(), kScreen);
        // No edge sizes the window and the top moves nothing.
        EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakePointLParam(0, 0)), HTCLIENT);
        EXPECT_EQ(Form2->Perform(WM_NCHITTEST, 0, MakePointLParam(1919, 1079)), HTCLIENT);
        if (row.byPage)
            rig.Engine.Events->PageFullScreenChanged(false);
        else
            EXPECT_TRUE(rig.Key(VK_F11));
        EXPECT_EQ(Form2->BoundsRect(), frame);
        EXPECT_EQ(Form2->IsMaximized, maximised);
        EXPECT_EQ(Form2->GraphicControl15->Visible(), maximised);
        EXPECT_TRUE(Form2->Panel1->Visible());
        EXPECT_EQ(Form2->WebBrowser1->BoundsRect(), browser);
        EXPECT_EQ(rig.Engine.PageExits, 0);
    }
}

TEST(GameScreen, F11LeavesThePagesFullScreenAndTheResetLeavesFullScreen) {
    ScreenRig rig;
    const TRect frame = Form2->BoundsRect();
    rig.Engine.Events->PageFullScreenChanged(true);
    EXPECT_TRUE(rig.Key(VK_F11));
    EXPECT_EQ(rig.Engine.PageExits, 1) << "the page was not taken out of its full screen";
    EXPECT_EQ(Form2->BoundsRect(), frame);
    // The engine's word that the page left changes nothing more.
    rig.Engine.Events->PageFullScreenChanged(false);
    EXPECT_EQ(Form2->BoundsRect(), frame);

    // 重置窗口 in full screen: the window's normal size, out of full screen.
    Form2->SetWindowMode(smMaximized);
    EXPECT_TRUE(rig.Key(VK_F11));
    Form2->N4Click(Form2->N4);
    EXPECT_FALSE(Form2->FullScreen().Shown());
    EXPECT_TRUE(Form2->Panel1->Visible());
    EXPECT_FALSE(Form2->IsMaximized);
    EXPECT_EQ(Form2->BoundsRect(),
              WindowModeBounds(smNormal, Bounds(0, 0, 1920, 1040), kNormalScale, 800, 600));
}

// Every pixel of the page area is the page's: the browser covers exactly its panel.
TEST(GameScreen, TheBrowserCoversExactlyThePageArea) {
    ScreenRig rig;
    for (auto arrange : {std::function<void()>([] {}),
                         std::function<void()>([] { Form2->SetBounds(10, 10, 900, 650); }),
                         std::function<void()>([] { Form2->SetWindowMode(smMaximized); })}) {
        arrange();
        EXPECT_EQ(Form2->WebBrowser1->BoundsRect(),
                  Bounds(0, 0, Form2->Panel2->Width(), Form2->Panel2->Height()));
        EXPECT_EQ(Form2->Panel2->Width(), Form2->Width() - 4);
        EXPECT_EQ(Form2->Panel2->Height(), Form2->Height() - 34);
    }
}

TEST(GameScreen, ZoomKeysAndTheWheelStepAndShowTheLevel) {
    ScreenRig rig;
    ASSERT_EQ(rig.Engine.Zooms, (std::vector<int>{100})) << "the start sets the kept level";
    EXPECT_TRUE(rig.Key(VK_OEM_PLUS, true));
    EXPECT_TRUE(rig.Key(VK_ADD, true));
    EXPECT_EQ(Form2->ZoomPercent(), 125);
    EXPECT_TRUE(Form2->ZoomPanel->Visible());
    EXPECT_EQ(Form2->ZoomLabel->Caption(), "125%");
    rig.Engine.Events->ZoomWheel(-1);
    EXPECT_EQ(Form2->ZoomPercent(), 110);
    EXPECT_TRUE(rig.Key(VK_SUBTRACT, true));
    EXPECT_TRUE(rig.Key('0', true));
    EXPECT_EQ(rig.Engine.Zooms, (std::vector<int>{100, 110, 125, 110, 100, 100}));
    // Without Ctrl the keys are the page's: dialog processing hands them on, no zoom.
    rig.Key(VK_OEM_PLUS);
    rig.Key('0');
    EXPECT_EQ(Form2->ZoomPercent(), 100);
    EXPECT_EQ(rig.Engine.Zooms.size(), 6u);
}

} // namespace
