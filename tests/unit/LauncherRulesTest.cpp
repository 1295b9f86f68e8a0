/*
 * Exercises the launcher's decision functions with plain values: which window messages the hook
 * drops, which frame part a screen point hits, how an address is wrapped in a script call, and
 * which address a channel opens first. Message codes, flags, points and rectangles are passed as
 * arguments, so the cases need no real window or keyboard. The larger tests walk tables of named
 * rows, and SCOPED_TRACE adds the row's name to a failure. The portal cases look their addresses
 * up with FindChannelRow, while the start-page cases pass a channel number and let
 * StartPageAddress find the row.
 */
#include "launcher/LauncherRules.h"

#include "launcher/ChannelTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Windows virtual-key codes for letters equal their upper-case ASCII codes, so 0x4E is N, and the
// 0x4D in the Ctrl+M row is its neighbour M.
constexpr WPARAM kKeyN = 0x4E;
// Repeat count 1, scan code of N: a fresh key-down.
constexpr LPARAM kKeyDownBits = 0x00310001;
// The fresh key-down with bit 30 added, which Windows sets when the key was already down. The hook
// must drop these too, or holding Ctrl+N would get through on the first repeat.
constexpr LPARAM kAutoRepeatBits = 0x40310001;
// Bits 30 and 31 are both set, as in a key-up. The conversion starts from an unsigned value, so
// where LPARAM is wider than 32 bits the upper half is zero; the "bit 31 sign-extended" row
// supplies the negative form of the same bits.
constexpr LPARAM kKeyUpBits = LPARAM(0xC0310001u);

// One message as the hook judges it. The Ctrl state and the target are flags of their own because
// the message's parameters do not carry them.
struct HookCase {
    const char *name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool ctrlDown;
    // Decides the mouse rows only: a right press is dropped with true and passed with false, while
    // Ctrl+N is dropped either way.
    bool targetInBrowser;
    bool dropped;
};

// Two separate rules meet here. Ctrl+N is dropped on key-down wherever it is aimed, but passes
// once bit 31 marks a release, even under WM_KEYDOWN. Right-button presses, double clicks and the
// context menu are dropped over the page alone, while the right release passes even there. The
// last row puts N's code and Ctrl on a mouse message, so wParam may be read as a key only for a
// key-down.
TEST(LauncherHookTest, DropsCtrlNAndRightButtonOnTheLoginPageOnly) {
    const std::vector<HookCase> rows = {
        {"Ctrl+N", WM_KEYDOWN, kKeyN, kKeyDownBits, true, true, true},
        // Shift and Alt do not change the key-down message: Ctrl+Shift+N and Ctrl+Alt+N look
        // exactly like Ctrl+N to the hook, so they are dropped too.
        {"Ctrl+N aimed elsewhere than the page", WM_KEYDOWN, kKeyN, kKeyDownBits, true, false,
         true},
        {"Ctrl+N auto-repeat", WM_KEYDOWN, kKeyN, kAutoRepeatBits, true, true, true},
        {"N without Ctrl", WM_KEYDOWN, kKeyN, kKeyDownBits, false, true, false},
        {"Ctrl+M", WM_KEYDOWN, 0x4D, kKeyDownBits, true, true, false},
        {"Ctrl+N key-up", WM_KEYUP, kKeyN, kKeyUpBits, true, true, false},
        {"key-down with bit 31 set", WM_KEYDOWN, kKeyN, kKeyUpBits, true, true, false},
        {"bit 31 sign-extended", WM_KEYDOWN, kKeyN, LPARAM(std::int32_t(0xC0310001u)), true, true,
         false},

        {"context menu on page", WM_CONTEXTMENU, 0, 0, false, true, true},
        {"non-client right press on page", WM_NCRBUTTONDOWN, 0, 0, false, true, true},
        {"non-client right double click on page", WM_NCRBUTTONDBLCLK, 0, 0, false, true, true},
        {"right press on page", WM_RBUTTONDOWN, 0, 0, false, true, true},
        {"right double click on page", WM_RBUTTONDBLCLK, 0, 0, false, true, true},
        {"context menu on background", WM_CONTEXTMENU, 0, 0, false, false, false},
        {"non-client right press on background", WM_NCRBUTTONDOWN, 0, 0, false, false, false},
        {"non-client right double click on background", WM_NCRBUTTONDBLCLK, 0, 0, false, false,
         false},
        {"right press on background", WM_RBUTTONDOWN, 0, 0, false, false, false},
        {"right double click on background", WM_RBUTTONDBLCLK, 0, 0, false, false, false},
        {"right release on page", WM_RBUTTONUP, 0, 0, false, true, false},
        {"left press on page", WM_LBUTTONDOWN, 0, 0, false, true, false},
        {"left double click on page", WM_LBUTTONDBLCLK, 0, 0, false, true, false},
        {"left release on page", WM_LBUTTONUP, 0, 0, false, true, false},
        {"middle press on page", WM_MBUTTONDOWN, 0, 0, false, true, false},
        {"N's code with Ctrl on another message", WM_RBUTTONDOWN, kKeyN, 0, true, false, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HookCase &row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LauncherHookDrops(row.message, row.wParam, row.lParam, row.ctrlDown,
                                    row.targetInBrowser),
                  row.dropped);
    }
}

struct HitCase {
    const char *name;
    int dx, dy; // from the window's top-left corner
    // Empty means the point is outside the window. That differs from every hit code, since even
    // HTNOWHERE is a value (0).
    std::optional<LRESULT> expected;
};

// The strips are two pixels thick. With W = 1134, columns 1132 and 1133 are the right strip and
// 1131 is still caption; with H = 691, rows 689 and 690 are the bottom strip. Where both strips
// meet, the corner code wins over either side. The left and top edges have no strip and count as
// caption.
TEST(LauncherHitTestTest, StripsOnRightAndBottomCaptionElsewhereOnAnyMonitor) {
    constexpr int W = 1134, H = 691;
    const std::vector<HitCase> rows = {
        {"top-left corner", 0, 0, HTCAPTION},
        {"left edge", 0, 300, HTCAPTION},
        {"top edge", 500, 0, HTCAPTION},
        {"middle of the background", 567, 345, HTCAPTION},
        {"just inside both strips", W - 3, H - 3, HTCAPTION},
        {"right strip, first column", W - 2, 300, HTRIGHT},
        {"right strip, last column", W - 1, 300, HTRIGHT},
        {"right strip at the top", W - 2, 0, HTRIGHT},
        {"bottom strip, first row", 500, H - 2, HTBOTTOM},
        {"bottom strip, last row", 500, H - 1, HTBOTTOM},
        {"bottom strip at the left", 0, H - 2, HTBOTTOM},
        {"right strip next to the corner", W - 2, H - 3, HTRIGHT},
        {"bottom strip next to the corner", W - 3, H - 2, HTBOTTOM},
        {"corner", W - 2, H - 2, HTBOTTOMRIGHT},
        {"corner, last pixel", W - 1, H - 1, HTBOTTOMRIGHT},
        {"just left of the window", -1, 300, std::nullopt},
        {"just above the window", 500, -1, std::nullopt},
        {"above-left", -1, -1, std::nullopt},
    };
    struct Placement {
        const char *name;
        int left, top;
    };
    // The second placement makes screen coordinates negative: the right strip's first column lies
    // at -1500 + 1132 = -368. Code that took coordinates as unsigned would pass on the first
    // placement and fail here.
    const Placement placements[] = {{"primary monitor", 100, 50},
                                    {"monitor left of and above the primary", -1500, -200}};
    for (const Placement &at : placements) {
        SCOPED_TRACE(at.name);
        const TRect window = Bounds(at.left, at.top, W, H);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const HitCase &row = rows[i];
            SCOPED_TRACE(row.name);
            const int x = at.left + row.dx, y = at.top + row.dy;
            EXPECT_EQ(LauncherHitTest(x, y, window), row.expected);

            // The hit-test message carries the point as two signed 16-bit halves; negative
            // coordinates must come back out unchanged.
            const LPARAM lp = MakePointLParam(x, y);
            // These are assertions so that a packing error is reported as one, before the hit test
            // below could fail because of it. A failed ASSERT leaves the whole test, not just this
            // row.
            ASSERT_EQ(GetXLParam(lp), x);
            ASSERT_EQ(GetYLParam(lp), y);
            EXPECT_EQ(LauncherHitTest(GetXLParam(lp), GetYLParam(lp), window), row.expected);
        }
    }
}

TEST(LauncherHitTestTest, PointPackingKeepsBothHalvesApart) {
    // A negative x must not leak its sign bits into y.
    const LPARAM lp = MakePointLParam(-1, 5);
    // As 16 bits, -1 is 0xFFFF and 5 fills the upper half. Without masking x, its sign bits would
    // turn the upper half into 0xFFFF and y would read back as -1.
    EXPECT_EQ(std::uint32_t(lp), 0x0005FFFFu);
    EXPECT_EQ(GetXLParam(lp), -1);
    EXPECT_EQ(GetYLParam(lp), 5);
    // These two lines use the ends of the signed 16-bit range, -32768 and 32767, each beside an
    // ordinary or negative partner.
    EXPECT_EQ(GetYLParam(MakePointLParam(7, -32768)), -32768);
    EXPECT_EQ(GetXLParam(MakePointLParam(32767, -1)), 32767);
}

// Begins with the quote that closes the address, so an expected script is the opening part, the
// address and this tail. The first check below spells the whole call out instead.
constexpr const char *kPortalTail =
    "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');";

// Each row is asserted to exist before its links are read, because FindChannelRow returns a
// pointer that can be null.
TEST(PortalScriptTest, WrapsTheAddressUnchangedInTheFixedWindowOpenCall) {
    const ChannelRow *row83 = FindChannelRow(83);
    ASSERT_NE(row83, nullptr);
    EXPECT_EQ(PortalScript(row83->OfficialSiteLink),
              "window.open('http://www.lanternfall.example/tarvessa/','_blank',"
              "'channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');");
    EXPECT_EQ(PortalScript(row83->ForumLink),
              "window.open('http://bbs.lanternfall.example/forum-tarvessa.html" +
                  std::string(kPortalTail));

    // Placeholders in the stored address are the operator's business: no substitution, no
    // escaping.
    const ChannelRow *row974 = FindChannelRow(974);
    ASSERT_NE(row974, nullptr);
    EXPECT_EQ(PortalScript(row974->RechargeLink),
              "window.open('http://pay.hearthlink.example/game/recharge.php?gid=12&sid={SID}"
              "&uname={USER_NAME}" +
                  std::string(kPortalTail));

    // An address in another protocol is passed on like any other.
    const ChannelRow *row58 = FindChannelRow(58);
    ASSERT_NE(row58, nullptr);
    EXPECT_EQ(PortalScript(row58->ServiceLink),
              "window.open('imchat://message/?uin=80080058&site=tarvessa" +
                  std::string(kPortalTail));
}

struct StartCase {
    const char *name;
    int channel;
    std::string expected;
};

// Channel 17's stored address is completed with the adapter text. Channel 2 also ends in "=", yet
// must stay as stored, so the choice has to go by channel and not by how the address ends. A
// channel without a row, or a negative one, gives an empty string rather than an error.
TEST(StartPageAddressTest, OpensTheRowsPageAndCompletesChannel17Only) {
    const std::string adapter = kDefaultAdapterText;
    const std::vector<StartCase> rows = {
        {"83 opens its stored page", 83, "http://login.lanternfall.example/tarvessa/login.html"},
        {"0 is manual mode", 0, ""},
        {"74 has no row", 74, ""},
        {"unknown channel", 975, ""},
        {"negative channel", -1, ""},
        {"17 gets the adapter text", 17,
         "http://login.redwater.example/entry.php?client=web&mac=0000000000"},
        {"2 ends in an empty query value but stays as stored", 2,
         "http://game.mistvale.example/tarvessa/start.php?from="},
        {"974 opens its stored page", 974, "http://union.hearthlink.example/tarvessa/login.html"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StartCase &row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StartPageAddress(row.channel, adapter), row.expected);
    }
    EXPECT_TRUE(StartPageAddress(17, adapter).ends_with("mac=0000000000"));
    // A different text shows that the argument is appended, not the default constant.
    EXPECT_EQ(StartPageAddress(17, "00A0C914C829"),
              "http://login.redwater.example/entry.php?client=web&mac=00A0C914C829");
}

} // namespace
