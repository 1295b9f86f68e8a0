/*
 * Checks the decisions behind the game window by calling them as plain functions, values in and
 * values out, with no window created here. They cover where the window sits, which part of its
 * frame a point hits, when the title bar is repainted, what a start address changes, when refresh
 * runs and which texts and offsets are used. A table-driven rule has a row struct, a printer for
 * failures, a parameterised fixture and one test body that runs once per row. The tests share no
 * state, so rows can be added or reordered freely. Rules that need only a few examples are plain
 * tests at the end.
 */
#include "game/GameRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Turns a row's name into the suffix of its test, so the first geometry row runs as
// game/GameWindowGeometry.PlacesTheWindowOnTheWorkArea/Normal1920x1040. GoogleTest accepts only
// letters, digits and underscores here and needs each name to be unique within its suite, which is
// why row names are written without spaces.
template <class Row> std::string RowName(const testing::TestParamInfo<Row> &info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------------------------
// Window geometry: the normal size is 80% of the work area, centred; maximised is the whole
// work area. Both count from the work area's corner.

struct GeometryRow {
    const char *name;
    // Given as left, top, right and bottom, so {0, 40, 1920, 1080} is 1040 high. The Bounds calls
    // for the expected value take width and height instead.
    TRect workArea;
    TSizeMode mode;
    // Makes a difference for smToggle only: a toggle goes to normal from true and to maximised
    // from false, while the two explicit modes give the same bounds either way.
    bool wasMaximized;
    TRect expected; // left, top, right, bottom
};
// GoogleTest finds this overload through the row's type when it prints a parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const GeometryRow &row, std::ostream *os) {
    *os << row.name;
}

class GameWindowGeometry : public testing::TestWithParam<GeometryRow> {};

TEST_P(GameWindowGeometry, PlacesTheWindowOnTheWorkArea) {
    const GeometryRow &row = GetParam();
    // WindowModeBounds takes no argument for the window's present state, so a toggle is settled
    // into normal or maximised before the bounds are worked out.
    const TSizeMode resolved = ResolveSizeMode(row.mode, row.wasMaximized);
    const TRect got =
        WindowModeBounds(resolved, row.workArea, kNormalScale, kGameMinWidth, kGameMinHeight);
    // Position and size are compared one by one, so a failure names the edge or dimension that is
    // off.
    EXPECT_EQ(got.Left, row.expected.Left);
    EXPECT_EQ(got.Top, row.expected.Top);
    EXPECT_EQ(got.Width(), row.expected.Width());
    EXPECT_EQ(got.Height(), row.expected.Height());
}

// The minimum is applied before centring: 80% of 640 is 512, raised to 800, and (640 - 800) / 2
// gives left -80, where centring first would give 64. For the left dock, 64 to 1920 is 1856 wide,
// 80% of that is 1484.8 and truncates to 1484, and half of the remaining 372 added to 64 gives
// left 250.
INSTANTIATE_TEST_SUITE_P(
    game, GameWindowGeometry,
    testing::Values(
        GeometryRow{
            "Normal1920x1040", {0, 0, 1920, 1040}, smNormal, false, Bounds(192, 104, 1536, 832)},
        GeometryRow{
            "Maximized1920x1040", {0, 0, 1920, 1040}, smMaximized, false, Bounds(0, 0, 1920, 1040)},
        // 819.2 truncates to 819; 590.4 is raised to the minimum height of 600.
        GeometryRow{"Normal1024x738RaisedToMinimumHeight",
                    {0, 0, 1024, 738},
                    smNormal,
                    false,
                    Bounds(102, 69, 819, 600)},
        GeometryRow{"Normal640WideStartsLeftOfTheWorkArea",
                    {0, 0, 640, 480},
                    smNormal,
                    false,
                    Bounds(-80, -60, 800, 600)},
        // -80.5 truncates toward zero, not down to -81.
        GeometryRow{"Normal639WideTruncatesTowardZero",
                    {0, 0, 639, 600},
                    smNormal,
                    false,
                    Bounds(-80, 0, 800, 600)},
        GeometryRow{"MaximizedSmallerThanMinimumKeepsMinimum",
                    {0, 0, 640, 480},
                    smMaximized,
                    false,
                    Bounds(0, 0, 800, 600)},
        GeometryRow{"NormalBelowATopPanel",
                    {0, 40, 1920, 1080},
                    smNormal,
                    false,
                    Bounds(192, 144, 1536, 832)},
        GeometryRow{"MaximizedBelowATopPanel",
                    {0, 40, 1920, 1080},
                    smMaximized,
                    false,
                    Bounds(0, 40, 1920, 1040)},
        GeometryRow{"NormalRightOfALeftDock",
                    {64, 0, 1920, 1080},
                    smNormal,
                    false,
                    Bounds(250, 108, 1484, 864)},
        GeometryRow{"ToggleFromNormalMaximizes",
                    {0, 40, 1920, 1080},
                    smToggle,
                    false,
                    Bounds(0, 40, 1920, 1040)},
        GeometryRow{"ToggleFromMaximizedRestores",
                    {0, 40, 1920, 1080},
                    smToggle,
                    true,
                    Bounds(192, 144, 1536, 832)},
        GeometryRow{"NormalWhileMaximizedRestores",
                    {0, 0, 1920, 1040},
                    smNormal,
                    true,
                    Bounds(192, 104, 1536, 832)},
        GeometryRow{"MaximizedWhileMaximizedStays",
                    {0, 0, 1920, 1040},
                    smMaximized,
                    true,
                    Bounds(0, 0, 1920, 1040)}),
    RowName<GeometryRow>);

// ---------------------------------------------------------------------------------------------
// Edge hit test on a window at 100,50 of 1000 x 700 (right edge x 1099, bottom row y 749).

struct HitRow {
    const char *name;
    int x, y;
    bool maximized;
    // An empty optional means that the rule has no answer for the point, which the row names call
    // the default.
    std::optional<LRESULT> expected;
};
void PrintTo(const HitRow &row, std::ostream *os) {
    *os << row.name;
}

class GameHitTestTable : public testing::TestWithParam<HitRow> {};

// The window is the same for every row; only the point and the maximised flag vary. Points use the
// same coordinates as the window's bounds and not its own corner, so y 80 is row 30 of the window.
TEST_P(GameHitTestTable, AnswersTheFrameBand) {
    const HitRow &row = GetParam();
    const TRect window = Bounds(100, 50, 1000, 700);
    EXPECT_EQ(GameHitTest(row.x, row.y, window, row.maximized), row.expected);
}

// The top row shows the precedence: at y 50 the corners answer first, the middle gives HTCAPTION,
// and HTTOP begins at y 51. The caption still holds at y 80, since 80 - 50 = 30, and is gone at
// 81. The left band is at least three columns deep, as x 102 still gives HTLEFT. When maximised,
// the middle of the top row has no answer, while y 51, the right edge and the bottom right corner
// keep their sizing answers.
INSTANTIATE_TEST_SUITE_P(
    game, GameHitTestTable,
    testing::Values(HitRow{"BottomRightCorner", 1099, 749, false, HTBOTTOMRIGHT},
                    HitRow{"BottomLeftCorner", 100, 749, false, HTBOTTOMLEFT},
                    HitRow{"TopLeftCorner", 100, 50, false, HTTOPLEFT},
                    HitRow{"TopRightCorner", 1099, 50, false, HTTOPRIGHT},
                    HitRow{"TopRightCornerThirdRow", 1098, 52, false, HTTOPRIGHT},
                    HitRow{"RightEdge", 1099, 400, false, HTRIGHT},
                    HitRow{"RightEdgeInnerBandColumn", 1098, 400, false, HTRIGHT},
                    HitRow{"BottomEdge", 600, 748, false, HTBOTTOM},
                    HitRow{"LeftEdge", 100, 400, false, HTLEFT},
                    HitRow{"LeftEdgeThirdColumn", 102, 400, false, HTLEFT},
                    HitRow{"TopEdgeSecondRow", 600, 51, false, HTTOP},
                    HitRow{"TopRowMovesLikeACaption", 600, 50, false, HTCAPTION},
                    HitRow{"CaptionReachesRow30", 600, 80, false, HTCAPTION},
                    HitRow{"BelowTheCaptionIsDefault", 600, 81, false, std::nullopt},
                    HitRow{"LeftOfTheWindowIsDefault", 99, 400, false, std::nullopt},
                    HitRow{"MaximizedTopRowIsDefault", 600, 50, true, std::nullopt},
                    HitRow{"MaximizedStillSizesFromTheTop", 600, 51, true, HTTOP},
                    HitRow{"MaximizedStillSizesFromTheRight", 1099, 400, true, HTRIGHT},
                    HitRow{"MaximizedStillSizesFromTheCorner", 1099, 749, true, HTBOTTOMRIGHT}),
    RowName<HitRow>);

// ---------------------------------------------------------------------------------------------
// Title-bar repaint throttle with a fake clock: a burst of paints at a fixed period, starting
// at a given tick, with the last forced repaint at 0 as after construction.

struct ThrottleRow {
    const char *name;
    // First tick of the burst. Values just below 0xFFFFFFFF make the counter pass zero during the
    // burst, where a plain comparison of now with last would go wrong.
    DWORD start;
    DWORD period;
    int paints;
    // Counts the first paint too when it is due, as it is in the rows that start 100 or more ticks
    // after the initial 0.
    int expectedForced;
};
void PrintTo(const ThrottleRow &row, std::ostream *os) {
    *os << row.name;
}

class GameTitleBarThrottle : public testing::TestWithParam<ThrottleRow> {};

// Carries one last value from paint to paint, because TitleBarRepaintDue keeps its state in that
// reference. A due call must store now there and a refused call must leave it alone: if refusals
// moved it as well, paints every 7 ms would hold the next forced repaint back for as long as the
// burst lasted.
TEST_P(GameTitleBarThrottle, ForcesAtMostOneRepaintPer100ms) {
    const ThrottleRow &row = GetParam();
    // Zero counts as an ordinary tick and not as "never painted": a burst from tick 1000 is due at
    // once, one from tick 50 has to wait until 100.
    DWORD last = 0;
    std::vector<DWORD> forced;
    for (int i = 0; i < row.paints; ++i) {
        const DWORD now = row.start + DWORD(i) * row.period; // wraps like the tick count
        const DWORD before = last;
        const bool due = TitleBarRepaintDue(now, last);
        if (due) {
            forced.push_back(now);
            EXPECT_EQ(last, now) << "paint " << i;
        } else {
            EXPECT_EQ(last, before) << "paint " << i;
        }
    }
    EXPECT_EQ(int(forced.size()), row.expectedForced);
    // Starting at 1 leaves the loop idle when fewer than two repaints were forced. The gap is
    // taken in DWORD arithmetic, so from 0xFFFFFFC4 to 0x28 it is 100 even though the later tick
    // is the smaller number.
    for (size_t i = 1; i < forced.size(); ++i) {
        EXPECT_GE(DWORD(forced[i] - forced[i - 1]), kTitleBarRepaintInterval)
            << "forced repaints " << forced[i - 1] << " and " << forced[i];
    }
}

// Paints every 99 ms from 1000 are forced at 1000 and 1198; those at 1099 and 1297 come only 99 ms
// after a forced one. With one paint per millisecond from 50, the 300 paints end at 349 and are
// forced at 100, 200 and 300.
INSTANTIATE_TEST_SUITE_P(
    game, GameTitleBarThrottle,
    testing::Values(
        // 15 paints of 7 ms make the first gap of at least 100 ms: paints 0, 15, ... 90.
        ThrottleRow{"Every7msAcrossTheWrap", 0xFFFFFF00u, 7, 100, 7},
        ThrottleRow{"Every150msAllForcedAcrossTheWrap", 0xFFFFFE00u, 150, 10, 10},
        // Exactly 100 ms apart is due; the paint at 0xFFFFFFC4 + 100 = 0x28 lands after the wrap.
        ThrottleRow{"Exactly100msAcrossTheWrap", 0xFFFFFFC4u, 100, 3, 3},
        ThrottleRow{"Every99msAlternates", 1000, 99, 4, 2},
        // Right after start-up the first 100 ms from the initial 0 are not yet due.
        ThrottleRow{"Every1msFromTick50", 50, 1, 300, 3}),
    RowName<ThrottleRow>);

// ---------------------------------------------------------------------------------------------
// Channel rules and option words of a game start.

struct StartRow {
    const char *name;
    int channel;
    const char *address;
    // Written in the order Maximize, HideTitle, so {true, false} is a maximised window that keeps
    // its title.
    TGameStartEffects expected;
};
void PrintTo(const StartRow &row, std::ostream *os) {
    *os << row.name;
}

class GameStartRules : public testing::TestWithParam<StartRow> {};

TEST_P(GameStartRules, MaximizesAndHidesTheTitleAsAsked) {
    const StartRow &row = GetParam();
    const TGameStartEffects got = GameStartEffects(row.channel, row.address);
    EXPECT_EQ(got.Maximize, row.expected.Maximize);
    EXPECT_EQ(got.HideTitle, row.expected.HideTitle);
}

// The words are matched as plain text with exact case anywhere in the address, so
// windowsize=maximal counts and windowsize=MAX does not. Channel 6 gets both effects whatever the
// address says, even when it is empty. The channel is compared as a whole number, so 60 follows
// its address just as 83 does.
INSTANTIATE_TEST_SUITE_P(
    game, GameStartRules,
    testing::Values(
        StartRow{"NeitherWord", 83, "http://g.example/play?server=1", {false, false}},
        StartRow{"MaxInQuery", 83, "http://g.example/play?server=1&windowsize=max", {true, false}},
        StartRow{"MaxInPath", 83, "http://g.example/windowsize=max/play", {true, false}},
        StartRow{"MaxInFragment", 83, "http://g.example/play#windowsize=max", {true, false}},
        StartRow{
            "MaxInsideALongerValue", 83, "http://g.example/?windowsize=maximal", {true, false}},
        StartRow{"CapitalWDoesNot", 83, "http://g.example/play?Windowsize=max", {false, false}},
        StartRow{"CapitalValueDoesNot", 83, "http://g.example/play?windowsize=MAX", {false, false}},
        StartRow{"HideTitle", 83, "http://g.example/play?titlemode=hide", {false, true}},
        StartRow{"ShowTitleIsNotHide", 83, "http://g.example/play?titlemode=show", {false, false}},
        StartRow{"BothWords", 83, "http://g.example/?titlemode=hide&windowsize=max", {true, true}},
        StartRow{"Channel6WithNeitherWord", 6, "http://g.example/play?server=1", {true, true}},
        StartRow{"Channel6WithEmptyAddress", 6, "", {true, true}},
        StartRow{"Channel974ReadsTheWords", 974, "http://g.example/?windowsize=max", {true, false}},
        StartRow{"Channel60IsNotChannel6", 60, "http://g.example/play", {false, false}}),
    RowName<StartRow>);

// ---------------------------------------------------------------------------------------------
// Refresh: the blank page is never requested again.

struct ReloadRow {
    const char *name;
    const char *address;
    bool reloads;
};
void PrintTo(const ReloadRow &row, std::ostream *os) {
    *os << row.name;
}

class GameReloadRule : public testing::TestWithParam<ReloadRow> {};

TEST_P(GameReloadRule, SkipsTheBlankPage) {
    const ReloadRow &row = GetParam();
    EXPECT_EQ(ReloadsAddress(row.address), row.reloads);
}

// The rule looks for the lower-case text about:blank anywhere in the address. A game address that
// merely carries it in its query is therefore skipped too, while About:Blank in another case is
// requested again.
INSTANTIATE_TEST_SUITE_P(
    game, GameReloadRule,
    testing::Values(ReloadRow{"BlankPage", "about:blank", false},
                    ReloadRow{"AddressMentioningBlank", "http://g.example/?back=about:blank",
                              false},
                    ReloadRow{"GamePage", "http://g.example/play?server=1", true},
                    ReloadRow{"BlankInOtherCase", "http://g.example/About:Blank", true}),
    RowName<ReloadRow>);

// ---------------------------------------------------------------------------------------------
// Exit confirmation texts, and where the menu and the cache cleaner open.

struct ConfirmRow {
    const char *name;
    int channel;
    const char *text;
};
void PrintTo(const ConfirmRow &row, std::ostream *os) {
    *os << row.name;
}

class ConfirmExitTexts : public testing::TestWithParam<ConfirmRow> {};

TEST_P(ConfirmExitTexts, SimplifiedUpTo900TraditionalAbove) {
    const ConfirmRow &row = GetParam();
    // Compares the characters; comparing the pointers would only tell whether both literals share
    // storage.
    EXPECT_STREQ(ConfirmExitText(row.channel), row.text);
}

// 900 and 901 pin the two sides of the boundary, and channel 0 falls on the simplified side.
INSTANTIATE_TEST_SUITE_P(game, ConfirmExitTexts,
                         testing::Values(ConfirmRow{"NoChannelYet", 0, "正在游戏中，确定退出？"},
                                         ConfirmRow{"Channel83", 83, "正在游戏中，确定退出？"},
                                         ConfirmRow{"Channel900", 900, "正在游戏中，确定退出？"},
                                         ConfirmRow{"Channel901", 901, "正在遊戲中，確定退出？"},
                                         ConfirmRow{"Channel974", 974, "正在遊戲中，確定退出？"}),
                         RowName<ConfirmRow>);

// The menu opens 150 to the left of the given point and 20 below it: 1500 - 150 = 1350 and 110 +
// 20 = 130. The result is not clamped to the screen.
TEST(GameCommandPlaces, MenuAndCleanerOpenAtTheirOffsets) {
    EXPECT_EQ(WindowMenuPoint({1500, 110}), (TPoint{1350, 130}));
    // Near the screen's left edge the point may lie off the screen; the menu slides back.
    EXPECT_EQ(WindowMenuPoint({100, 0}), (TPoint{-50, 20}));
    // The cleaner is placed from the window's top right corner, 360 to the left and 50 down: 192 +
    // 1536 - 360 = 1368 and 108 + 50 = 158. A window hanging off the left edge follows the same
    // sum, -80 + 800 - 360 = 360.
    EXPECT_EQ(CleanerTopLeft(Bounds(192, 108, 1536, 864)), (TPoint{1368, 158}));
    EXPECT_EQ(CleanerTopLeft(Bounds(-80, -10, 800, 600)), (TPoint{360, 40}));
}

// An empty result stands for no replacement captions. Channel 975 shows that the rule is an exact
// match and not a range that starts at 974.
TEST(GameCommandPlaces, OnlyChannel974ReplacesMenuCaptions) {
    EXPECT_FALSE(GameMenuCaptions(83));
    EXPECT_FALSE(GameMenuCaptions(975));
    auto c = GameMenuCaptions(974);
    // This has to be an ASSERT: an EXPECT would carry on and dereference an empty result in the
    // lines below.
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->N2, "隱藏/顯示");
    EXPECT_STREQ(c->N3, "清理快取");
    EXPECT_STREQ(c->N7, "打開");
}

} // namespace
