/*
 * Drives two kinds of image button, TGraphicControl1 and XMultiImageBtn, with pointer events and
 * checks what they draw, when they click and when they ask to be repainted. A rig puts one button
 * on a panel that draws on a RecordingCanvas. Drive sends steps through the panel's dispatch, the
 * button reacts, and the canvas keeps the drawing calls in order. Names turns those calls into
 * words that are compared with the expected list. One test installs a FakeBackend to catch repaint
 * requests; the others use no backend.
 */
#include "controls/MyImage.h"
#include "controls/XMultiImageBtn.h"

#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Rectangles read as left, top, right, bottom in failure messages.
static void PrintTo(const TRect &r, std::ostream *os) {
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

// Skins are single colours (apart from the odd marker pixel), so the top-left pixel of a drawn
// bitmap says which skin it was.
constexpr TColor kNormal = RGBColor(200, 0, 0);
constexpr TColor kOver = RGBColor(0, 200, 0);
constexpr TColor kDown = RGBColor(0, 0, 200);
constexpr TColor kLater = RGBColor(200, 200, 0);
constexpr TColor kMagenta = RGBColor(255, 0, 255);
constexpr TColor kPanel = RGBColor(10, 20, 30);

// The two offsets differ and are not zero, so a forgotten shift or swapped axes would show in the
// expected rectangles.
constexpr int kLeft = 10, kTop = 5;     // the button's place in its parent
constexpr int kSkinW = 30, kSkinH = 20; // every skin's size

std::string SkinName(TColor c) {
    switch (c) {
    case kNormal:
        return "normal";
    case kOver:
        return "over";
    case kDown:
        return "down";
    case kLater:
        return "later";
    default:
        // A colour that is not a skin, such as the panel's, shows up as its number in the failure
        // message.
        return "colour " + std::to_string(c);
    }
}

// One recorded call. The key colours are set for keyed draws only and stay 0 otherwise; for text
// both colours stay 0.
struct DrawCall {
    enum Kind { Bitmap, Keyed, Fill, Text } kind;
    TRect dest;
    TRect clip;
    TColor colour = 0; // the bitmap's top-left pixel, or the fill colour
    TColor key = 0;
    TColor keyFill = 0;
};

// Stands in for a window's drawing surface and remembers what was drawn on it.
class RecordingCanvas : public TCanvas {
public:
    // Public, so that a test can empty it between two phases and look only at what came after.
    std::vector<DrawCall> calls;

    // One word per call: the skin's name for bitmaps, "face" for the button-face fill of
    // `face`, "fill" for any other fill.
    std::vector<std::string> Names(const TRect &face = {}) const {
        std::vector<std::string> out;
        for (const DrawCall &c : calls) {
            switch (c.kind) {
            case DrawCall::Bitmap:
                out.push_back(SkinName(c.colour));
                break;
            case DrawCall::Keyed:
                out.push_back("keyed " + SkinName(c.colour));
                break;
            case DrawCall::Fill:
                // Both the colour and the rectangle have to fit. A button-face fill of some other
                // area reads as "fill" and makes the comparison fail.
                out.push_back(c.colour == clBtnFace && c.dest == face ? "face" : "fill");
                break;
            case DrawCall::Text:
                out.push_back("text");
                break;
            }
        }
        return out;
    }

protected:
    void DoDrawBitmap(const TRect &dest, const TBitmap &bmp, bool, const TRect &clip) override {
        // Takes the pixel now and does not keep the bitmap, which may change or be gone by the
        // time the test looks.
        calls.push_back({DrawCall::Bitmap, dest, clip, bmp.PixelColor(0, 0)});
    }
    void DoDrawKeyed(const TRect &dest, const TBitmap &bmp, TColor key, TColor fill,
                     const TRect &clip) override {
        calls.push_back({DrawCall::Keyed, dest, clip, bmp.PixelColor(0, 0), key, fill});
    }
    void DoFillRect(const TRect &r, TColor color) override {
        // A fill comes without a clip of its own, so its rectangle is stored for both.
        calls.push_back({DrawCall::Fill, r, r, color});
    }
    void DoTextOut(int x, int y, const std::string &, const TFont &, const TRect &clip) override {
        // Only the position of a text is known here, so it is kept as a rectangle without width or
        // height.
        calls.push_back({DrawCall::Text, Bounds(x, y, 0, 0), clip});
    }
};

TBitmap Skin(TColor colour, int w = kSkinW, int h = kSkinH) {
    return TBitmap(w, h, colour);
}

enum class Act { Move, Down, Up, DblClick, LeaveWindow };

// A pointer event in the button's own coordinates; the parent's dispatch gets them shifted
// by the button's place.
struct Step {
    Act act;
    TMouseButton button = TMouseButton::mbLeft;
    int x = 0, y = 0;
};

Step Move(int x, int y) {
    return {Act::Move, TMouseButton::mbLeft, x, y};
}
Step Press(TMouseButton b, int x, int y) {
    return {Act::Down, b, x, y};
}
Step Release(TMouseButton b, int x, int y) {
    return {Act::Up, b, x, y};
}
Step Dbl(int x, int y) {
    return {Act::DblClick, TMouseButton::mbLeft, x, y};
}
Step LeaveWindow() {
    return {Act::LeaveWindow};
}

constexpr TMouseButton L = TMouseButton::mbLeft;
constexpr TMouseButton R = TMouseButton::mbRight;
constexpr TMouseButton M = TMouseButton::mbMiddle;

// Goes through the parent and not to the button itself, so finding the control under the pointer
// and the capture during a press are tested along with it.
void Drive(TWinControl &parent, const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        // Move(-5, 5) becomes (5, 10) on the panel: left of the button, which begins at 10, but
        // still inside the panel.
        const int x = s.x + kLeft, y = s.y + kTop;
        switch (s.act) {
        case Act::Move:
            parent.DispatchMouseMove({}, x, y);
            break;
        case Act::Down:
            parent.DispatchMouseDown(s.button, {}, x, y);
            break;
        case Act::Up:
            parent.DispatchMouseUp(s.button, {}, x, y);
            break;
        case Act::DblClick:
            parent.DispatchDblClick(x, y);
            break;
        case Act::LeaveWindow:
            parent.DispatchMouseLeave();
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl1

enum class Setup { Standard, NoHandler, EmptyNormal, LargerThanSkins };

// A panel without a native window, drawing on a recording canvas, with one skin button in it.
struct ButtonRig {
    // Declared before the panel and so destroyed after it, since the panel holds a pointer to this
    // canvas.
    RecordingCanvas canvas;
    TPanel panel{nullptr};
    TGraphicControl1 *button = nullptr;
    int clicks = 0;
    TObject *lastSender = nullptr;

    // The panel keeps the address of canvas and the click handler keeps this, so a rig must stay
    // where it was built and not be copied or moved.
    explicit ButtonRig(Setup setup = Setup::Standard) {
        panel.SetBounds(0, 0, 200, 100);
        panel.SetColor(kPanel);
        panel.SetCanvas(&canvas);
        button = new TGraphicControl1(&panel);
        button->SetParent(&panel);
        if (setup == Setup::LargerThanSkins)
            button->SetBounds(kLeft, kTop, 2 * kSkinW, 2 * kSkinH);
        else
            button->SetBounds(kLeft, kTop, kSkinW, kSkinH);
        // The forms give every button a pressed skin equal to its normal one; a distinct
        // colour here shows which of the two was drawn.
        TBitmap normal = Skin(kNormal), over = Skin(kOver), down = Skin(kDown);
        // Without this call the normal skin stays empty, with width and height 0.
        if (setup != Setup::EmptyNormal)
            button->SetSkinNormal(&normal);
        button->SetSkinOver(&over);
        button->SetSkinDown(&down);
        if (setup != Setup::NoHandler)
            button->SetOnClick([this](TObject *sender) {
                ++clicks;
                lastSender = sender;
            });
        // Forgets whatever was drawn while the rig was built, so a test sees only the effect of
        // its own steps.
        canvas.calls.clear();
    }
};

// One row of the table below. The list drawn names the skins in the order they appear; a step that
// draws nothing leaves no word in it.
struct SequenceCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::string> drawn;
    int clicks;
    Setup setup = Setup::Standard;
};

// A click needs a left press on the button and a left release with 0 <= X <= width and 0 <= Y <=
// height of the normal skin. For skins of 30 by 20 a release at X 30 clicks and one at 31 does
// not. The size of the button plays no part: in the larger rig it is 60 by 40, and a release at
// (45, 30) lies on it but past the skin. An empty normal skin leaves (0, 0) as the only point that
// clicks.
TEST(SkinButtonTest, PointerSequencesDrawSkinsAndClickOnlyForLeftReleaseOverNormalSkin) {
    // Each release that reaches the button draws the hover skin, whichever mouse button it was and
    // even outside, but only a left press draws the pressed skin. Leaving draws the normal skin
    // only after an entry was noticed: in "press, drag off and back" no move came before the
    // press, so dragging off draws nothing and coming back draws "over". In the double click row,
    // Dbl itself neither draws nor clicks, so two presses and two releases give four draws and two
    // clicks.
    const std::vector<SequenceCase> rows = {
        {"hover", {Move(5, 5)}, {"over"}, 0},
        {"moving within the button draws nothing more", {Move(5, 5), Move(6, 7)}, {"over"}, 0},
        {"hover, then move off", {Move(5, 5), Move(-5, 5)}, {"over", "normal"}, 0},
        {"hover, then leave the window", {Move(5, 5), LeaveWindow()}, {"over", "normal"}, 0},
        {"left press", {Move(5, 5), Press(L, 5, 5)}, {"over", "down"}, 0},
        {"click", {Move(5, 5), Press(L, 5, 5), Release(L, 5, 5)}, {"over", "down", "over"}, 1},
        {"press inside, release outside",
         {Press(L, 5, 5), Release(L, 100, 60)},
         {"down", "over"},
         0},
        {"press, drag off, release outside",
         {Move(5, 5), Press(L, 5, 5), Move(100, 60), Release(L, 100, 60)},
         {"over", "down", "normal", "over"},
         0},
        {"press, drag off and back, release inside",
         {Press(L, 5, 5), Move(100, 60), Move(5, 5), Release(L, 5, 5)},
         {"down", "over", "over"},
         1},
        // The release point is in the button's coordinates and the capture brings it to the
        // button even past its right and bottom edges; the upper bounds are included.
        {"release at X == skin width",
         {Press(L, 5, 5), Release(L, kSkinW, 5)},
         {"down", "over"},
         1},
        {"release at Y == skin height",
         {Press(L, 5, 5), Release(L, 5, kSkinH)},
         {"down", "over"},
         1},
        {"release at the far corner",
         {Press(L, 5, 5), Release(L, kSkinW, kSkinH)},
         {"down", "over"},
         1},
        {"release one past the width",
         {Press(L, 5, 5), Release(L, kSkinW + 1, 5)},
         {"down", "over"},
         0},
        {"release one past the height",
         {Press(L, 5, 5), Release(L, 5, kSkinH + 1)},
         {"down", "over"},
         0},
        {"release at X == -1", {Press(L, 5, 5), Release(L, -1, 5)}, {"down", "over"}, 0},
        {"release at Y == -1", {Press(L, 5, 5), Release(L, 5, -1)}, {"down", "over"}, 0},
        {"release at the origin", {Press(L, 5, 5), Release(L, 0, 0)}, {"down", "over"}, 1},
        {"left press beside the button, release over it",
         {Press(L, 100, 60), Release(L, 5, 5)},
         {},
         0},
        {"right press", {Press(R, 5, 5)}, {}, 0},
        {"right press and release", {Press(R, 5, 5), Release(R, 5, 5)}, {"over"}, 0},
        {"middle press and release", {Press(M, 5, 5), Release(M, 5, 5)}, {"over"}, 0},
        {"right press and release while the left is held",
         {Press(L, 5, 5), Press(R, 5, 5), Release(R, 5, 5), Release(L, 5, 5)},
         {"down", "over", "over"},
         1},
        {"double click",
         {Press(L, 5, 5), Release(L, 5, 5), Press(L, 5, 5), Dbl(5, 5), Release(L, 5, 5)},
         {"down", "over", "down", "over"},
         2},
        {"no handler: looks still change",
         {Move(5, 5), Press(L, 5, 5), Release(L, 5, 5), Move(-5, 5)},
         {"over", "down", "over", "normal"},
         0,
         Setup::NoHandler},
        {"empty normal skin: release at the origin clicks",
         {Press(L, 5, 5), Release(L, 0, 0)},
         {"down", "over"},
         1,
         Setup::EmptyNormal},
        {"empty normal skin: release at (1,0) does not",
         {Press(L, 5, 5), Release(L, 1, 0)},
         {"down", "over"},
         0,
         Setup::EmptyNormal},
        {"empty normal skin: release at (0,1) does not",
         {Press(L, 5, 5), Release(L, 0, 1)},
         {"down", "over"},
         0,
         Setup::EmptyNormal},
        {"empty normal skin: leaving draws nothing",
         {Move(5, 5), Move(-5, 5)},
         {"over"},
         0,
         Setup::EmptyNormal},
        {"larger than its skins: release inside the button, past the skin",
         {Move(45, 30), Press(L, 45, 30), Release(L, 45, 30)},
         {"over", "down", "over"},
         0,
         Setup::LargerThanSkins},
        {"larger than its skins: release at the skin's corner",
         {Press(L, 45, 30), Release(L, kSkinW, kSkinH)},
         {"down", "over"},
         1,
         Setup::LargerThanSkins},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SequenceCase &row = rows[i];
        SCOPED_TRACE(row.name);
        // A new rig for each row, so no hover state or held button carries over from the row
        // before.
        ButtonRig rig(row.setup);
        Drive(rig.panel, row.steps);
        EXPECT_EQ(rig.canvas.Names(), row.drawn);
        EXPECT_EQ(rig.clicks, row.clicks);
        // Without a click lastSender is still null and says nothing.
        if (row.clicks > 0) {
            EXPECT_EQ(rig.lastSender, rig.button);
        }
        // Every skin goes at the button's top-left corner, at its own size, clipped to the
        // button.
        for (const DrawCall &c : rig.canvas.calls) {
            EXPECT_EQ(c.dest, Bounds(kLeft, kTop, kSkinW, kSkinH));
            EXPECT_EQ(c.clip, rig.button->BoundsRect());
        }
    }
}

TEST(SkinButtonTest, HoverAndPressedSkinsSetAtRunTimeShowOnlyAtTheNextHoverOrPress) {
    ButtonRig rig;
    TBitmap later = Skin(kLater);
    rig.button->SetSkinOver(&later);
    rig.button->SetSkinDown(&later);
    rig.button->SetSkinOver(nullptr); // ignored
    // Neither setter draws at once; the new skins wait for the events below.
    EXPECT_TRUE(rig.canvas.calls.empty());

    // The button keeps its own copy: the caller's bitmap changing afterwards shows nowhere.
    later.SetSize(kSkinW, kSkinH, kNormal);

    Drive(rig.panel, {Move(5, 5), Press(L, 5, 5)});
    // The hover and the pressed skin have the same colour here, so the two words stand for one
    // draw each.
    EXPECT_EQ(rig.canvas.Names(), (std::vector<std::string>{"later", "later"}));
}

TEST(SkinButtonTest, RepaintShowsTheNormalSkinWhileHoveredOrHeld) {
    ButtonRig rig;
    // Brings the button into the state with the pointer over it and the left button held. Both
    // draws are dropped on the next line.
    Drive(rig.panel, {Move(5, 5), Press(L, 5, 5)});
    rig.canvas.calls.clear();

    TBitmap later = Skin(kLater);
    rig.button->SetSkinNormal(&later);
    EXPECT_TRUE(rig.canvas.calls.empty()) << "a new normal skin waits for the repaint";

    rig.panel.PaintWindow(rig.canvas, rig.panel.ClientRect());
    // The panel fills its background first and the button paints over it; the other way round the
    // fill would cover the skin. The button is held, yet the repaint shows the normal skin and not
    // the pressed one.
    ASSERT_EQ(rig.canvas.Names(), (std::vector<std::string>{"fill", "later"}));
    EXPECT_EQ(rig.canvas.calls[0].dest, rig.panel.ClientRect());
    EXPECT_EQ(rig.canvas.calls[0].colour, kPanel);
    EXPECT_EQ(rig.canvas.calls[1].dest, Bounds(kLeft, kTop, kSkinW, kSkinH));

    // The release after the repaint still draws the hover skin and clicks.
    rig.canvas.calls.clear();
    Drive(rig.panel, {Release(L, 5, 5)});
    EXPECT_EQ(rig.canvas.Names(), (std::vector<std::string>{"over"}));
    EXPECT_EQ(rig.clicks, 1);
}

TEST(SkinButtonTest, PartialRepaintStaysInsideTheRepaintedArea) {
    ButtonRig rig;
    // Only the left part of the button is repainted: the skin keeps its place but must not
    // spill over the rest, which may hold something newer.
    const TRect area{0, 0, kLeft + 12, 100};
    rig.panel.PaintWindow(rig.canvas, area);
    // ASSERT and not EXPECT, because the lines below index into the calls and need both to exist.
    ASSERT_EQ(rig.canvas.Names(), (std::vector<std::string>{"fill", "normal"}));
    EXPECT_EQ(rig.canvas.calls[0].dest, area);
    EXPECT_EQ(rig.canvas.calls[1].dest, Bounds(kLeft, kTop, kSkinW, kSkinH));
    // The clip is where the area and the button overlap: the area ends at X 22 and the button
    // begins at 10, so 12 of its 30 columns are drawn, over its full height from 5 to 25.
    EXPECT_EQ(rig.canvas.calls[1].clip, (TRect{kLeft, kTop, kLeft + 12, kTop + kSkinH}));

    // Pointer feedback after the repaint draws the whole button again.
    rig.canvas.calls.clear();
    Drive(rig.panel, {Move(5, 5)});
    ASSERT_EQ(rig.canvas.calls.size(), 1u);
    // The clip of the partial repaint must not stay in force for later draws.
    EXPECT_EQ(rig.canvas.calls[0].clip, rig.button->BoundsRect());
}

TEST(SkinButtonTest, RepaintGoesToTheCanvasItIsGiven) {
    ButtonRig rig;
    RecordingCanvas paintCanvas;
    rig.panel.PaintWindow(paintCanvas, rig.panel.ClientRect());
    // Pointer feedback goes to the canvas set on the panel, but a repaint must use the one handed
    // in. A button that kept to the panel's canvas would leave this one without a skin.
    EXPECT_EQ(paintCanvas.Names(), (std::vector<std::string>{"fill", "normal"}));
    EXPECT_TRUE(rig.canvas.calls.empty());
}

TEST(SkinButtonTest, EmptyNormalSkinPaintsNothing) {
    ButtonRig rig(Setup::EmptyNormal);
    rig.panel.PaintWindow(rig.canvas, rig.panel.ClientRect());
    // The one fill is the panel's own background. An empty skin is skipped and not drawn as a
    // bitmap without size.
    EXPECT_EQ(rig.canvas.Names(), (std::vector<std::string>{"fill"}));
}

TEST(SkinButtonTest, HiddenButtonIsNeitherPaintedNorHit) {
    ButtonRig rig;
    rig.button->Hide();
    rig.panel.PaintWindow(rig.canvas, rig.panel.ClientRect());
    // The same steps draw three skins and click once on a visible button, as the second half
    // shows.
    Drive(rig.panel, {Move(5, 5), Press(L, 5, 5), Release(L, 5, 5)});
    EXPECT_EQ(rig.canvas.Names(), (std::vector<std::string>{"fill"}));
    EXPECT_EQ(rig.clicks, 0);

    // Shown again: the repaint shows the normal skin and the button works.
    rig.button->Show();
    rig.canvas.calls.clear();
    rig.panel.PaintWindow(rig.canvas, rig.panel.ClientRect());
    Drive(rig.panel, {Move(5, 5), Press(L, 5, 5), Release(L, 5, 5)});
    // The moves made while hidden left no hover state behind; otherwise "over" would be missing
    // after the repaint.
    EXPECT_EQ(rig.canvas.Names(),
              (std::vector<std::string>{"fill", "normal", "over", "down", "over"}));
    EXPECT_EQ(rig.clicks, 1);
}

// A desktop stand-in that gives windowed controls a peer and remembers the repaint requests
// each peer receives.
template <class Kind> class FakePeer : public Kind {
public:
    // Keeps a reference to the list, so the list has to live longer than the peer.
    explicit FakePeer(std::vector<TRect> &invalidated) : FInvalidated(invalidated) {}
    // The peer's own address serves as a handle that is not null and differs from that of any
    // other living peer.
    HWND Handle() const override { return reinterpret_cast<HWND>(const_cast<FakePeer *>(this)); }
    void SetBounds(const TRect &) override {}
    void SetVisible(bool) override {}
    void Invalidate(const TRect &area) override { FInvalidated.push_back(area); }
    void Update() override {}
    // There is no native surface. What is drawn is seen through the canvas that the test sets on
    // the panel.
    TCanvas *Canvas() override { return nullptr; }
    void SetFocus() override {}
    bool Focused() const override { return false; }
    void SetEnabled(bool) override {}
    void SetFont(const TFont &) override {}

private:
    std::vector<TRect> &FInvalidated;
};

// Adds what a form's peer needs beyond the common part, with empty bodies, so that a TForm can be
// built without a desktop.
class FakeFormPeer : public FakePeer<IFormPeer> {
public:
    using FakePeer::FakePeer;
    void SetText(const std::string &) override {}
    void SetColorKey(bool, TColor) override {}
    void SetMinSize(int, int) override {}
    void Minimize() override {}
    void SetModal(bool) override {}
    void SetCursor(int) override {}
    void BeginMoveDrag() override {}
    void BeginResizeDrag(long) override {}
};

class FakeBackend : public IBackend {
public:
    // The control whose repaint requests go to invalidated; those of all others go to ignored. It
    // is compared when a peer is created, so it has to be set before that and a later change does
    // not affect existing peers.
    TWinControl *watched = nullptr;
    std::vector<TRect> invalidated;
    std::vector<TRect> ignored;

    std::unique_ptr<IControlPeer> CreatePanelPeer(TWinControl *control) override {
        return std::make_unique<FakePeer<IControlPeer>>(control == watched ? invalidated : ignored);
    }
    std::unique_ptr<IFormPeer> CreateFormPeer(TForm *form) override {
        return std::make_unique<FakeFormPeer>(form == watched ? invalidated : ignored);
    }
    // The skins sit on forms and panels only.
    std::unique_ptr<IEditPeer> CreateEditPeer(TEdit *) override { return nullptr; }
    std::unique_ptr<IButtonPeer> CreateButtonPeer(TButton *) override { return nullptr; }
    std::unique_ptr<ICheckBoxPeer> CreateCheckBoxPeer(TCheckBox *) override { return nullptr; }
    std::unique_ptr<IListBoxPeer> CreateListBoxPeer(TListBox *) override { return nullptr; }
    std::unique_ptr<IBrowserPeer> CreateBrowserPeer(TWinControl *) override { return nullptr; }
    // The tests build their skins in memory, so no picture has to be decoded.
    bool DecodePng(std::string_view, TBitmap &) override { return false; }
    void RunLoop() override {}
    void QuitLoop() override {}
    void ProcessMessages() override {}
    void ShowError(const std::string &, const std::string &) override {}
    TRect ScreenRect() override { return {0, 0, 1920, 1080}; }
    TRect WorkArea() override { return {0, 0, 1920, 1040}; }
    short GetKeyState(int) override { return 0; }
    bool IsChild(HWND, HWND) override { return false; }
    TPoint CursorPos() override { return {}; }
    void DebugOutput(const char *) override {}
};

// Installs a backend and takes it out again on every way out of the test, also when an ASSERT
// returns early. Other tests here count on Backend() being null.
struct BackendScope {
    explicit BackendScope(IBackend *b) { SetBackend(b); }
    ~BackendScope() { SetBackend(nullptr); }
};

TEST(SkinButtonTest, OnlyANewNormalSkinAsksForARepaintOfTheButton) {
    ASSERT_EQ(Backend(), nullptr);
    // The order of these locals matters. They are destroyed from the last to the first: the form
    // goes while the backend is still installed, then the scope removes it, and the backend with
    // the lists its peers refer to goes last.
    FakeBackend backend;
    BackendScope scope(&backend);
    RecordingCanvas canvas;
    TForm form(nullptr);
    auto *panel = new TPanel(&form);
    // Set before SetParent, so that the panel's peer is created with the watched list.
    backend.watched = panel;
    panel->SetParent(&form);
    // Without a peer no repaint request could be recorded, and the check for an empty list below
    // would pass for no reason.
    ASSERT_NE(panel->Peer(), nullptr);
    panel->SetBounds(20, 30, 200, 100);
    panel->SetCanvas(&canvas);
    auto *button = new TGraphicControl1(&form);
    button->SetParent(panel);
    button->SetBounds(kLeft, kTop, kSkinW, kSkinH);
    // Placing the controls may ask for repaints as well; those are not what is tested.
    backend.invalidated.clear();

    TBitmap over = Skin(kOver), down = Skin(kDown), normal = Skin(kNormal);
    button->SetSkinOver(&over);
    button->SetSkinDown(&down);
    EXPECT_TRUE(backend.invalidated.empty());

    button->SetSkinNormal(&normal);
    // Exactly one request, in the coordinates of the panel. The panel lies at (20, 30) on the
    // form, so in form coordinates the button would begin at (30, 35) and not at (10, 5).
    EXPECT_EQ(backend.invalidated, (std::vector<TRect>{Bounds(kLeft, kTop, kSkinW, kSkinH)}));
    // The new skin is only asked for, not drawn straight away.
    EXPECT_TRUE(canvas.calls.empty());
}

// ---------------------------------------------------------------------------------------------
// XMultiImageBtn

// A skin of one colour whose bottom-left pixel is magenta, plus a few magenta pixels inside.
TBitmap KeyedSkin(TColor colour) {
    TBitmap b = Skin(colour);
    // The last row of the first column; the skin is 20 high, so Y is 19. The top-left pixel keeps
    // the skin's own colour, which SkinName depends on.
    b.SetPixel(0, kSkinH - 1, 0xFFFF00FFu);
    b.SetPixel(5, 5, 0xFFFF00FFu);
    return b;
}

constexpr int kImageW = 40, kImageH = 30; // larger than the skins

// Like ButtonRig, but for an XMultiImageBtn that is larger than its skins. The panel holds the
// address of canvas here too, so the rig must not be moved.
struct ImageRig {
    RecordingCanvas canvas;
    TPanel panel{nullptr};
    XMultiImageBtn *button = nullptr;
    // The button's rectangle on the panel. Handed to Names, it separates the button's own
    // background from the panel's fill.
    TRect face;

    ImageRig() {
        panel.SetBounds(0, 0, 200, 100);
        panel.SetColor(kPanel);
        panel.SetCanvas(&canvas);
        button = new XMultiImageBtn(&panel);
        button->SetParent(&panel);
        button->SetBounds(kLeft, kTop, kImageW, kImageH);
        face = button->BoundsRect();
        // The order a form streams them in.
        TBitmap normal = KeyedSkin(kNormal), over = KeyedSkin(kOver), down = KeyedSkin(kDown);
        // With this order the pressed skin is the one left in Picture at the end, which the first
        // test below checks.
        button->SetNormalPic(&normal);
        button->SetOverPic(&over);
        button->SetDownPic(&down);
        canvas.calls.clear();
    }
};

bool SamePicture(const TBitmap &a, const TBitmap &b) {
    // The sizes are compared first, so the pixels of b are read only when it has as many as a. Two
    // pictures of equal area but different shape are not the same.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Data(), a.Data() + std::size_t(a.Width()) * a.Height(), b.Data());
}

TEST(MultiImageButtonTest, ShowsThePressedSkinOnceAllThreeAreLoaded) {
    ImageRig rig;
    EXPECT_TRUE(SamePicture(rig.button->Picture, rig.button->SkinDown2));

    rig.panel.PaintWindow(rig.canvas, rig.panel.ClientRect());
    // The panel's fill comes first, then the button clears its own area, then the skin goes on top
    // without its key colour.
    EXPECT_EQ(rig.canvas.Names(rig.face), (std::vector<std::string>{"fill", "face", "keyed down"}));
    EXPECT_TRUE(SamePicture(rig.button->Picture, rig.button->SkinDown2))
        << "painting leaves the picture alone";
}

// One row of the table below. The two words per draw are put together in the loop, so drawn names
// only the skins.
struct ImageCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::string> drawn; // keyed draws, each after a button-face fill
    TColor picture;                 // the skin the picture holds afterwards
    std::string trace;
};

TEST(MultiImageButtonTest, PointerEventsSwapThePictureAndDrawItOverTheButtonFace) {
    // The button writes this to stderr each time the pointer enters. Leaving, presses and releases
    // write nothing, so entry, exit and entry give it twice.
    const std::string kTrace = "dodoodododod\n";
    // Unlike TGraphicControl1, this button shows the pressed skin for any mouse button. A release
    // shows the hover skin even far outside, and the double click event itself draws nothing.
    const std::vector<ImageCase> rows = {
        {"entry", {Move(5, 5)}, {"over"}, kOver, kTrace},
        {"entry, exit, entry",
         {Move(5, 5), Move(-5, 5), Move(5, 5)},
         {"over", "normal", "over"},
         kOver,
         kTrace + kTrace},
        {"entry, then leave the window",
         {Move(5, 5), LeaveWindow()},
         {"over", "normal"},
         kNormal,
         kTrace},
        {"left press", {Press(L, 5, 5)}, {"down"}, kDown, ""},
        {"right press", {Press(R, 5, 5)}, {"down"}, kDown, ""},
        {"right press and release",
         {Press(R, 5, 5), Release(R, 5, 5)},
         {"down", "over"},
         kOver,
         ""},
        {"middle press and release",
         {Press(M, 5, 5), Release(M, 5, 5)},
         {"down", "over"},
         kOver,
         ""},
        {"left press, release outside",
         {Press(L, 5, 5), Release(L, 150, 80)},
         {"down", "over"},
         kOver,
         ""},
        {"double click",
         {Press(L, 5, 5), Release(L, 5, 5), Press(L, 5, 5), Dbl(5, 5), Release(L, 5, 5)},
         {"down", "over", "down", "over"},
         kOver,
         ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ImageCase &row = rows[i];
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Backend(), nullptr) << "the trace goes to stderr only without a desktop";
        ImageRig rig;
        // Starts after the rig is built, so only output caused by the steps is compared. It has to
        // end before the next row begins, as googletest allows one capture of stderr at a time.
        testing::internal::CaptureStderr();
        Drive(rig.panel, row.steps);
        const std::string trace = testing::internal::GetCapturedStderr();

        std::vector<std::string> expected;
        // Each skin stands for two calls: {"over", "normal"} becomes face, keyed over, face, keyed
        // normal.
        for (const std::string &skin : row.drawn) {
            expected.push_back("face");
            expected.push_back("keyed " + skin);
        }
        EXPECT_EQ(rig.canvas.Names(rig.face), expected);
        // The picture has to keep the skin drawn last, since a repaint takes it from there.
        EXPECT_EQ(rig.button->Picture.PixelColor(0, 0), row.picture);
        EXPECT_EQ(trace, row.trace);
    }
}

TEST(MultiImageButtonTest, SkinColourUnderItsBottomLeftPixelIsReplacedByTheButtonFace) {
    ImageRig rig;
    Drive(rig.panel, {Move(5, 5), Move(-5, 5)});
    ASSERT_EQ(rig.canvas.calls.size(), 4u);
    // The entry makes calls 0 and 1, the exit calls 2 and 3: a fill each time, followed by its
    // skin.
    for (int i : {0, 2}) {
        const DrawCall &fill = rig.canvas.calls[i];
        EXPECT_EQ(fill.kind, DrawCall::Fill);
        EXPECT_EQ(fill.dest, Bounds(kLeft, kTop, kImageW, kImageH));
        EXPECT_EQ(fill.colour, clBtnFace);
        const DrawCall &skin = rig.canvas.calls[i + 1];
        EXPECT_EQ(skin.kind, DrawCall::Keyed);
        // The skin keeps its 30 by 20 in the corner, while the fill covers the full 40 by 30. The
        // strips to the right and below stay button face.
        EXPECT_EQ(skin.dest, Bounds(kLeft, kTop, kSkinW, kSkinH));
        EXPECT_EQ(skin.key, kMagenta);
        // Pixels in the key colour get the same colour as the fill, so they cannot be told from
        // the background.
        EXPECT_EQ(skin.keyFill, clBtnFace);
        EXPECT_EQ(skin.clip, Bounds(kLeft, kTop, kImageW, kImageH));
    }

    // Without a marker the bottom-left colour is the skin's own: a plain skin keys itself out.
    TBitmap plain = Skin(kLater);
    rig.button->SetOverPic(&plain);
    rig.canvas.calls.clear();
    Drive(rig.panel, {Move(5, 5)});
    ASSERT_EQ(rig.canvas.calls.size(), 2u);
    EXPECT_EQ(rig.canvas.calls[1].key, kLater);
}

TEST(MultiImageButtonTest, EmptySkinLeavesTheWholeAreaButtonFace) {
    ImageRig rig;
    // A bitmap without size is still accepted and replaces the normal skin, whereas the null
    // pointer on the line after it changes nothing.
    TBitmap empty;
    rig.button->SetNormalPic(&empty);
    rig.button->SetNormalPic(nullptr); // ignored
    Drive(rig.panel, {Move(5, 5), Move(-5, 5)});
    // The exit clears the area but makes no keyed draw. The fill is still needed, or the hover
    // skin would stay visible.
    EXPECT_EQ(rig.canvas.Names(rig.face), (std::vector<std::string>{"face", "keyed over", "face"}));
    EXPECT_TRUE(rig.button->Picture.Empty());
}

TEST(MultiImageButtonTest, FormHandlerForPointerEntryReplacesHoverSkinAndTrace) {
    ImageRig rig;
    int entries = 0;
    // Setting this handler takes the place of the button's own reaction to the entry, so a form
    // that sets it has to draw a hover picture itself if it wants one.
    rig.button->OnMouseEnter = [&](TObject *sender) {
        ++entries;
        EXPECT_EQ(sender, rig.button);
    };
    testing::internal::CaptureStderr();
    Drive(rig.panel, {Move(5, 5)});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(rig.canvas.calls.empty());
    // The picture is still the one from loading, as nothing has swapped it.
    EXPECT_TRUE(SamePicture(rig.button->Picture, rig.button->SkinDown2));

    // The other three handlers are still the button's own.
    Drive(rig.panel, {Press(L, 5, 5), Release(L, 5, 5), Move(-5, 5)});
    // The exit shows the normal skin though the entry drew nothing: the two handlers do not depend
    // on each other.
    EXPECT_EQ(rig.canvas.Names(rig.face),
              (std::vector<std::string>{"face", "keyed down", "face", "keyed over", "face",
                                        "keyed normal"}));
}

TEST(MultiImageButtonTest, ClickComesFromThePictureControlOnLeftReleaseInside) {
    ImageRig rig;
    int clicks = 0;
    // The click is judged by the whole control of 40 by 30 and not by the skin: a release at X 32
    // counts, one at 45 does not. TGraphicControl1 goes by the skin.
    rig.button->OnClick = [&](TObject *) { ++clicks; };
    Drive(rig.panel, {Press(L, 5, 5), Release(L, 5, 5)});           // clicks
    Drive(rig.panel, {Press(L, 5, 5), Release(L, kImageW + 5, 5)}); // released outside
    Drive(rig.panel, {Press(R, 5, 5), Release(R, 5, 5)});           // not the left button
    Drive(rig.panel, {Press(L, 5, 5), Release(L, kSkinW + 2, 5)});  // past the skin, inside
    EXPECT_EQ(clicks, 2);
}

} // namespace
