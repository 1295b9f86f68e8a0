/*
 * Checks the rules behind the game screen: when it is full screen, where the browser sits, how
 * zoom moves and is read back from text, and which keys the launcher takes for itself. The rules
 * are called as plain functions from values to values, so no window is opened here. The larger
 * rules run from tables: a row holds a name, the inputs and the expected result, an INSTANTIATE
 * block feeds the rows to a TEST_P body, and the row's name labels the test in the output.
 */
#include "game/ScreenRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Works for any row type with a name member. GoogleTest accepts only letters, digits and
// underscores here and wants names unique within a table, so row names are written without spaces.
template <class Row> std::string RowName(const testing::TestParamInfo<Row> &info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------
// Full screen: the page's request and the player's F11 are two reasons of their own.

using In = TFullScreenInput;
struct FullScreenRow {
    const char *name;
    TFullScreenState state;
    TFullScreenInput input;
    TFullScreenStep expected;
    // Last and defaulted, so rows for a visible window can leave it out.
    bool hidden = false;
};
// GoogleTest finds this by argument type when it reports a parameter; without it the row would be
// printed as raw bytes.
void PrintTo(const FullScreenRow &row, std::ostream *os) {
    *os << row.name;
}

class FullScreenSteps : public testing::TestWithParam<FullScreenRow> {};

TEST_P(FullScreenSteps, KeepsThePagesAndThePlayersReasonsApart) {
    const FullScreenRow &row = GetParam();
    const TFullScreenStep got = FullScreenStep(row.state, row.input, row.hidden);
    // Compared field by field, so a failure shows which reason or signal went wrong.
    EXPECT_EQ(got.Next.ByPage, row.expected.Next.ByPage);
    EXPECT_EQ(got.Next.ByKey, row.expected.Next.ByKey);
    EXPECT_EQ(got.ExitPage, row.expected.ExitPage);
}

// The state pairs give the page's reason first, then the key's. F11 on {true, true} clears both
// and sets ExitPage, while a page leaving by itself needs no such signal. Hidden, a leave from
// {true, false} gives {false, true}: the page's reason passes to the key, so a later F11 can still
// end it. From {false, false} hiding adds no reason.
INSTANTIATE_TEST_SUITE_P(
    Table, FullScreenSteps,
    testing::Values(
        FullScreenRow{
            "PageButtonFromAWindow", {false, false}, In::PageEnter, {{true, false}, false}},
        FullScreenRow{"PageLeavesItsOwn", {true, false}, In::PageLeave, {{false, false}, false}},
        FullScreenRow{"F11FromAWindow", {false, false}, In::Key, {{false, true}, false}},
        FullScreenRow{"F11LeavesItsOwn", {false, true}, In::Key, {{false, false}, false}},
        // F11 while the page's element fills the screen leaves both, and the page is told.
        FullScreenRow{"F11LeavesThePagesToo", {true, false}, In::Key, {{false, false}, true}},
        FullScreenRow{"F11LeavesBoth", {true, true}, In::Key, {{false, false}, true}},
        // The page's own leave inside the player's F11 keeps the screen.
        FullScreenRow{"PageLeavesInsideF11", {true, true}, In::PageLeave, {{false, true}, false}},
        FullScreenRow{"PageButtonInsideF11", {false, true}, In::PageEnter, {{true, true}, false}},
        FullScreenRow{
            "PageLeaveWhenNotFull", {false, false}, In::PageLeave, {{false, false}, false}},
        // The engine takes the page out when the window goes to the tray: the window stays
        // full screen for its way back.
        FullScreenRow{
            "PageLeavesWhileHidden", {true, false}, In::PageLeave, {{false, true}, false}, true},
        FullScreenRow{"PageLeavesInsideF11WhileHidden",
                      {true, true},
                      In::PageLeave,
                      {{false, true}, false},
                      true},
        FullScreenRow{"PageLeaveWhileHiddenAndNotFull",
                      {false, false},
                      In::PageLeave,
                      {{false, false}, false},
                      true}),
    RowName<FullScreenRow>);

TEST(FullScreenState, IsShownForEitherReason) {
    // The outer parentheses are needed: the macro would otherwise split its argument at the comma
    // inside the braces.
    EXPECT_FALSE((TFullScreenState{false, false}).Shown());
    EXPECT_TRUE((TFullScreenState{true, false}).Shown());
    EXPECT_TRUE((TFullScreenState{false, true}).Shown());
}

// Every pixel of the panel shows page; nothing of the page lies beyond the panel.
TEST(BrowserPlace, CoversExactlyItsPanel) {
    // The result is in the panel's own coordinates, so it starts at 0, 0; an empty panel gives an
    // empty rectangle.
    EXPECT_EQ(BrowserBounds(1532, 830), Bounds(0, 0, 1532, 830));
    EXPECT_EQ(BrowserBounds(1920, 1080), Bounds(0, 0, 1920, 1080));
    EXPECT_EQ(BrowserBounds(0, 0), Bounds(0, 0, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Zoom steps

using Z = TZoomInput;
struct ZoomRow {
    const char *name;
    int percent;
    TZoomInput input;
    int expected;
};
void PrintTo(const ZoomRow &row, std::ostream *os) {
    *os << row.name;
}

class ZoomSteps : public testing::TestWithParam<ZoomRow> {};

TEST_P(ZoomSteps, MovesOneStepWithin50To200) {
    const ZoomRow &row = GetParam();
    EXPECT_EQ(ZoomStep(row.percent, row.input), row.expected);
}

// A percent between two levels moves to the neighbour in the chosen direction: 112 goes in to 125
// and out to 110. One outside the range comes back to the nearer end, so 10 goes in to 50 and 400
// goes out to 200.
INSTANTIATE_TEST_SUITE_P(
    Table, ZoomSteps,
    testing::Values(ZoomRow{"InFrom100", 100, Z::In, 110}, ZoomRow{"OutFrom100", 100, Z::Out, 90},
                    ZoomRow{"InFrom175", 175, Z::In, 200}, ZoomRow{"InStaysAt200", 200, Z::In, 200},
                    ZoomRow{"OutFrom67", 67, Z::Out, 50}, ZoomRow{"OutStaysAt50", 50, Z::Out, 50},
                    ZoomRow{"InBetweenSteps", 112, Z::In, 125},
                    ZoomRow{"OutBetweenSteps", 112, Z::Out, 110},
                    ZoomRow{"InFromBelowTheRange", 10, Z::In, 50},
                    ZoomRow{"OutFromAboveTheRange", 400, Z::Out, 200},
                    ZoomRow{"ResetFrom200", 200, Z::Reset, 100},
                    ZoomRow{"ResetFrom50", 50, Z::Reset, 100}),
    RowName<ZoomRow>);

// The table's tests run as Table/ZoomSteps, so this plain test can share the name without sharing
// the fixture class.
TEST(ZoomSteps, WalkTheWholeRangeBothWays) {
    int p = 100, in = 0;
    // A step that returns its own input marks the end of the range. The cap of 50 turns a rule
    // that never settles into a failed count instead of a hang.
    while (ZoomStep(p, Z::In) != p && in < 50)
        p = ZoomStep(p, Z::In), ++in;
    EXPECT_EQ(p, 200);
    EXPECT_EQ(in, 5);
    int out = 0;
    while (ZoomStep(p, Z::Out) != p && out < 50)
        p = ZoomStep(p, Z::Out), ++out;
    EXPECT_EQ(p, 50);
    // Five steps back to 100 and five more down to 50, so both directions pass the same number of
    // levels above 100.
    EXPECT_EQ(out, 10);
}

struct KeptZoomRow {
    const char *name;
    const char *text;
    // Empty means the text holds no usable level, which no number could say as clearly.
    std::optional<int> expected;
};
void PrintTo(const KeptZoomRow &row, std::ostream *os) {
    *os << row.name;
}
class KeptZoom : public testing::TestWithParam<KeptZoomRow> {};

TEST_P(KeptZoom, ReadsOnlyALevel) {
    const KeptZoomRow &row = GetParam();
    EXPECT_EQ(ParseZoomPercent(row.text), row.expected);
}

// Unlike ZoomStep, the parser refuses values outside 50 to 200 instead of pulling them in: 49 and
// 201 give nothing. Inside the range it rounds to a level, so 130 becomes 125. A line ending may
// follow the number but other text may not, and a number too large for any integer type must give
// nothing rather than wrap or throw.
INSTANTIATE_TEST_SUITE_P(Table, KeptZoom,
                         testing::Values(KeptZoomRow{"AStep", "125\n", 125},
                                         KeptZoomRow{"NoNewline", "50", 50},
                                         KeptZoomRow{"CrLf", "200\r\n", 200},
                                         KeptZoomRow{"BetweenStepsGoesToTheNearest", "130", 125},
                                         KeptZoomRow{"BelowTheRange", "49", std::nullopt},
                                         KeptZoomRow{"AboveTheRange", "201", std::nullopt},
                                         KeptZoomRow{"Negative", "-100", std::nullopt},
                                         KeptZoomRow{"Empty", "", std::nullopt},
                                         KeptZoomRow{"Words", "big", std::nullopt},
                                         KeptZoomRow{"TrailingText", "125%", std::nullopt},
                                         KeptZoomRow{"Huge", "99999999999999999999", std::nullopt}),
                         RowName<KeptZoomRow>);

TEST(FullScreenMenu, OpensWhereTheMenuButtonWouldBe) {
    // The point lies 200 left of the right edge and 30 below the top: 1920 - 200 = 1720. On a
    // second monitor the left offset counts too: 1920 + 1280 - 200 = 3000.
    EXPECT_EQ(FullScreenMenuPoint(Bounds(0, 0, 1920, 1080)), (TPoint{1720, 30}));
    EXPECT_EQ(FullScreenMenuPoint(Bounds(1920, 0, 1280, 1024)), (TPoint{3000, 30}));
}

TEST(KeptZoom, IsShownInPercent) {
    // This text is for display; ParseZoomPercent refuses it because of the percent sign.
    EXPECT_EQ(ZoomLabelText(125), "125%");
}

// ---------------------------------------------------------------------------------------------
// Screen keys: F11, and the zoom keys only with Ctrl; no key a game plays with.

struct ScreenKeyRow {
    const char *name;
    WPARAM key;
    bool ctrl, alt, opened;
    TScreenKey expected;
    // Defaulted for the many rows that need neither. Order matters at the call: one trailing true
    // sets shift, while "false, true" sets full screen alone.
    bool shift = false, fullScreen = false;
};
void PrintTo(const ScreenKeyRow &row, std::ostream *os) {
    *os << row.name;
}
class ScreenKeys : public testing::TestWithParam<ScreenKeyRow> {};

TEST_P(ScreenKeys, TakeOnlyTheirOwnKeys) {
    const ScreenKeyRow &row = GetParam();
    TScreenKeyState state;
    state.Ctrl = row.ctrl;
    state.Alt = row.alt;
    state.Shift = row.shift;
    state.GameOpened = row.opened;
    state.FullScreen = row.fullScreen;
    EXPECT_EQ(GameScreenKey(row.key, state), row.expected);
}

using K = TScreenKey;
// Digit and letter keys have their ASCII codes as virtual-key codes, hence '0' and 'W'. Windows
// reports AltGr as Ctrl with Alt, so Ctrl+Alt+minus must give None or typing a character would
// zoom. Before the game is opened even F11 gives None. The menu key and Shift+F10 count only in
// full screen, and Escape is left alone there too.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenKeys,
    testing::Values(
        ScreenKeyRow{"F11", VK_F11, false, false, true, K::FullScreen},
        ScreenKeyRow{"F11BeforeTheGame", VK_F11, false, false, false, K::None},
        ScreenKeyRow{"CtrlEquals", VK_OEM_PLUS, true, false, true, K::ZoomIn},
        ScreenKeyRow{"CtrlPadPlus", VK_ADD, true, false, true, K::ZoomIn},
        ScreenKeyRow{"CtrlMinus", VK_OEM_MINUS, true, false, true, K::ZoomOut},
        ScreenKeyRow{"CtrlPadMinus", VK_SUBTRACT, true, false, true, K::ZoomOut},
        ScreenKeyRow{"Ctrl0", '0', true, false, true, K::ZoomReset},
        ScreenKeyRow{"CtrlPad0", VK_NUMPAD0, true, false, true, K::ZoomReset},
        ScreenKeyRow{"ZoomBeforeTheGame", VK_OEM_PLUS, true, false, false, K::None},
        ScreenKeyRow{"EqualsAlone", VK_OEM_PLUS, false, false, true, K::None},
        ScreenKeyRow{"MinusAlone", VK_OEM_MINUS, false, false, true, K::None},
        ScreenKeyRow{"DigitZeroAlone", '0', false, false, true, K::None},
        ScreenKeyRow{"AltGrMinus", VK_OEM_MINUS, true, true, true, K::None},
        ScreenKeyRow{"CtrlOtherDigit", '1', true, false, true, K::None},
        ScreenKeyRow{"CtrlLetter", 'W', true, false, true, K::None},
        ScreenKeyRow{"Escape", VK_ESCAPE, false, false, true, K::None},
        ScreenKeyRow{"Space", VK_SPACE, false, false, true, K::None},
        ScreenKeyRow{"Enter", VK_RETURN, false, false, true, K::None},
        ScreenKeyRow{"Tab", VK_TAB, false, false, true, K::None},
        ScreenKeyRow{"Arrow", VK_LEFT, false, false, true, K::None},
        ScreenKeyRow{"CtrlArrow", VK_UP, true, false, true, K::None},
        ScreenKeyRow{"ShiftAlone", VK_SHIFT, false, false, true, K::None},
        ScreenKeyRow{"CtrlAlone", VK_CONTROL, true, false, true, K::None},
        ScreenKeyRow{"CtrlAloneInFullScreen", VK_CONTROL, true, false, true, K::None, false, true},
        ScreenKeyRow{"EscapeInFullScreen", VK_ESCAPE, false, false, true, K::None, false, true},
        ScreenKeyRow{"F11InFullScreen", VK_F11, false, false, true, K::FullScreen, false, true},
        ScreenKeyRow{"MenuKeyInFullScreen", VK_APPS, false, false, true, K::Menu, false, true},
        ScreenKeyRow{"ShiftF10InFullScreen", VK_F10, false, false, true, K::Menu, true, true},
        ScreenKeyRow{"MenuKeyInAWindow", VK_APPS, false, false, true, K::None},
        ScreenKeyRow{"ShiftF10InAWindow", VK_F10, false, false, true, K::None, true},
        ScreenKeyRow{"F10AloneInFullScreen", VK_F10, false, false, true, K::None, false, true}),
    RowName<ScreenKeyRow>);

} // namespace
