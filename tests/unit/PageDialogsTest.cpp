/*
 * Pins down the texts, file names and window bounds that answer a page's requests, and when a page
 * may open a window at all. The functions under test are mostly fed a row of inputs and compared
 * with exact expected values; the search for a free name asks a callback what exists, so these
 * tests create no files. Popup permission depends on what happened before, so its test replays
 * timed steps on a gate object instead of making single calls.
 */
#include "platform/web/PageDialogs.h"
#include "platform/web/Downloads.h"
#include "platform/web/PopupGate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// Script dialogs: the program's language, the site named, one button for an alert.

struct DialogRow {
    // Becomes the test's name in gtest, so it must be unique in the suite and hold just letters,
    // digits and underscores.
    const char *name;
    TScriptDialogKind kind;
    TChineseScript script;
    const char *host;
    // An empty cancel is how a row says that the dialog has no second button.
    const char *title, *text, *accept, *cancel;
};

class ScriptDialogTexts : public testing::TestWithParam<DialogRow> {};

// The page's own text is "Hello" for every row, so the BeforeUnload row, whose expected text lacks
// it, shows that the page cannot word the question about leaving.
TEST_P(ScriptDialogTexts, NameTheSiteInTheProgramsLanguage) {
    const DialogRow &row = GetParam();
    const TScriptDialogText t = ScriptDialogText(row.kind, row.script, row.host, "Hello");
    EXPECT_EQ(t.Title, row.title);
    EXPECT_EQ(t.Text, row.text);
    EXPECT_EQ(t.Accept, row.accept);
    EXPECT_EQ(t.Cancel, row.cancel);
    // Depends on the script alone and is therefore worked out here instead of being a column; it
    // is filled in for an alert too.
    EXPECT_EQ(t.StopMore, row.script == TChineseScript::Simplified ? "禁止此网页再显示对话框"
                                                                   : "禁止此網頁再顯示對話方塊");
}

// The lambda at the end turns the row's name into the last part of the test's name, as in
// Rows/ScriptDialogTexts.NameTheSiteInTheProgramsLanguage/ConfirmTraditional. A row without a host
// gets a general phrase for "this page" where the site would stand.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptDialogTexts,
    testing::Values(
        DialogRow{"AlertHasOneButton", TScriptDialogKind::Alert, TChineseScript::Simplified,
                  "pay.example", "网页消息", "pay.example 显示：\n\nHello", "确定", ""},
        DialogRow{"ConfirmTraditional", TScriptDialogKind::Confirm, TChineseScript::Traditional,
                  "pay.example", "網頁確認", "pay.example 顯示：\n\nHello", "確定", "取消"},
        DialogRow{"PromptWithoutHost", TScriptDialogKind::Prompt, TChineseScript::Simplified, "",
                  "网页输入", "此网页 显示：\n\nHello", "确定", "取消"},
        DialogRow{"LeavingLeavesOutThePagesText", TScriptDialogKind::BeforeUnload,
                  TChineseScript::Simplified, "pay.example", "离开此页",
                  "pay.example 询问是否离开此页。\n\n您输入的内容可能不会被保存。", "离开",
                  "留下"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DownloadTexts, QuestionNamesFileSizeAndSite) {
    // 1536 * 1024 is 1572864 bytes, and divided by 1024 * 1024 that gives 1.5 MB.
    EXPECT_EQ(
        DownloadQuestion(TChineseScript::Simplified, "client.zip", 1536 * 1024, "dl.example").Text,
        "是否保存此文件？\n\n文件名：client.zip\n大小：1.5 MB\n来自：dl.example");
    // A size the server did not tell is written as unknown; its line stays in the question.
    const TDownloadText t = DownloadQuestion(TChineseScript::Traditional, "a.exe", {}, "x.example");
    EXPECT_EQ(t.Text, "是否儲存此檔案？\n\n檔案名稱：a.exe\n大小：未知\n來自：x.example");
    EXPECT_EQ(t.Accept, "儲存");
    EXPECT_EQ(t.Cancel, "取消");
    EXPECT_EQ(DownloadProgressText(TChineseScript::Simplified, "a.zip", 512, 2048),
              "正在下载 a.zip：512 B / 2 KB");
    // With no total there is nothing to show progress against, so the text changes to the amount
    // received so far.
    EXPECT_EQ(DownloadProgressText(TChineseScript::Simplified, "a.zip", 512, {}),
              "正在下载 a.zip：已接收 512 B");
    EXPECT_EQ(DownloadFinishedNotice(TChineseScript::Simplified, "a.zip", "/h/Downloads").Accept,
              "打开文件夹");
    EXPECT_EQ(DownloadFailedNotice(TChineseScript::Traditional, "a.zip").Text,
              "a.zip 下載失敗，未儲存任何檔案。");
}

// Units change at 1024, and one decimal is shown unless it would be zero: 1024 gives "1 KB", not
// "1.0 KB".
TEST(DownloadTexts, SizesReadAsAPlayerReadsThem) {
    EXPECT_EQ(ByteSizeText(0), "0 B");
    EXPECT_EQ(ByteSizeText(1023), "1023 B");
    EXPECT_EQ(ByteSizeText(1024), "1 KB");
    // 655460 bytes are 640.098 KB, which rounds to 640.1.
    EXPECT_EQ(ByteSizeText(640 * 1024 + 100), "640.1 KB");
    // 3 * 2^30 does not fit a 32-bit int, hence the ull; a size kept in 32 bits on the way would
    // show here.
    EXPECT_EQ(ByteSizeText(3ull << 30), "3 GB");
}

// ---------------------------------------------------------------------------------------------
// Download names and folder.

struct NameRow {
    const char *name;
    std::string suggested;
    const char *expected;
};

// The plain TEST cases below use the same suite name without this class. gtest registers the
// parameterised ones under Rows/DownloadNames, so the two kinds do not clash.
class DownloadNames : public testing::TestWithParam<NameRow> {};

TEST_P(DownloadNames, KeepTheFileInItsFolderAndVisible) {
    EXPECT_EQ(SafeDownloadName(GetParam().suggested), GetParam().expected);
}

// The part after the last slash or backslash is kept, then control characters and dots or spaces
// at both ends go. "../../.bashrc" becomes ".bashrc" and then "bashrc", which is no longer a
// hidden file. The backslash row has no platform condition, so it must hold on Linux too. If
// nothing remains, as with "/../", the name is "download".
INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadNames,
    testing::Values(NameRow{"Plain", "client-1.2.zip", "client-1.2.zip"},
                    NameRow{"PathGoes", "../../.bashrc", "bashrc"},
                    NameRow{"WindowsPathGoes", "C:\\Games\\patch.exe", "patch.exe"},
                    NameRow{"LeadingDotsAndSpaces", " ..hidden.txt", "hidden.txt"},
                    NameRow{"TrailingDotsAndSpaces", "notes.txt. . ", "notes.txt"},
                    NameRow{"ControlCharacters", std::string("a\nb\x01.zip"), "ab.zip"},
                    NameRow{"Chinese", "客户端.zip", "客户端.zip"},
                    NameRow{"NothingLeft", "/../", "download"}, NameRow{"Empty", "", "download"}),
    [](const auto &row) { return std::string(row.param.name); });

// The limit of 200 counts bytes, not characters. The name here is 100 characters of three bytes in
// UTF-8, 300 in all; a cut at exactly 200 would split the 67th character and leave invalid text,
// so at most 198 bytes can stay.
TEST(DownloadNames, LongNamesAreCutOnACharacterBoundary) {
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "游";
    const std::string got = SafeDownloadName(longName);
    EXPECT_LE(got.size(), 200u);
    EXPECT_EQ(got.size() % 3, 0u); // whole three-byte characters only
}

TEST(DownloadNames, ALongNameIsCutInItsStemAndKeepsItsExtension) {
    // The stem itself has 290 letters; the 294 is reached once ".exe" is added.
    const std::string stem294 = std::string(290, 'a');
    // 97 characters are 291 bytes. ".zip" leaves 196 for the stem, which is no multiple of three,
    // so the cut falls back to 195.
    std::string cjk;
    for (int i = 0; i < 97; ++i)
        cjk += "游";
    // The row of c's has 40 characters after its dot, too long for an extension, so it is cut
    // plainly: 190 + 1 + 9 = 200. In the row of e's, ".msi" leaves 196 bytes, which are 195 e's
    // and a space; the space is dropped and 195 e's remain before the extension.
    struct Row {
        const char *name;
        std::string suggested;
        std::string expected;
    } rows[] = {
        {"294 bytes ending in .exe", stem294 + ".exe", std::string(196, 'a') + ".exe"},
        {"Chinese stem cut on a character", cjk + ".zip",
         cjk.substr(0, 195) + ".zip"}, // 65 whole characters and the extension
        {"a short name is left alone", "client.zip", "client.zip"},
        {"a long dot-less name is cut plainly", std::string(300, 'b'), std::string(200, 'b')},
        {"a dot with a long tail is no extension",
         std::string(190, 'c') + "." + std::string(40, 'd'),
         std::string(190, 'c') + "." + std::string(9, 'd')},
        {"the cut leaves no dot or space before the extension",
         std::string(195, 'e') + " . " + std::string(10, 'f') + ".msi",
         std::string(195, 'e') + ".msi"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string got = SafeDownloadName(row.suggested);
        EXPECT_EQ(got, row.expected);
        // Also guards the table: an expected name above the limit fails here even if the function
        // returns it.
        EXPECT_LE(got.size(), 200u);
    }
}

TEST(DownloadNames, ALongNameKeepsItsExtension) {
    std::string stem;
    for (int i = 0; i < 98; ++i)
        stem += "游";
    std::string kept;
    for (int i = 0; i < 65; ++i) // 195 bytes, the most that leaves room for ".exe"
        kept += "游";
    EXPECT_EQ(SafeDownloadName(stem + ".exe"), kept + ".exe");

    // A cut that ends in dots or spaces loses them too, as a desktop would.
    const std::string spaced = std::string(198, 'a') + " . " + std::string(100, 'b');
    // The first 200 bytes are 198 a's, a space and a dot. The last two are trimmed, so the result
    // is shorter than the limit.
    EXPECT_EQ(SafeDownloadName(spaced), std::string(198, 'a'));
}

TEST(DownloadNames, NeverOverwriteAFileOrAPartialOne) {
    std::set<std::string> present;
    // Captures the set by reference, so each new value given to present below changes what the
    // next search finds.
    auto exists = [&](const std::string &n) { return present.count(n) > 0; };
    EXPECT_EQ(FreeDownloadName("client.zip", exists), "client.zip");
    present = {"client.zip"};
    EXPECT_EQ(FreeDownloadName("client.zip", exists), "client (1).zip");
    // "client (2).zip" itself is free, but its partial file belongs to a download under way, so
    // that number is passed over as well.
    present = {"client.zip", "client (1).zip", "client (2).zip.part"};
    EXPECT_EQ(FreeDownloadName("client.zip", exists), "client (3).zip");
    // Without an extension the number goes to the end of the name.
    present = {"README"};
    EXPECT_EQ(FreeDownloadName("README", exists), "README (1)");
    EXPECT_EQ(PartialDownloadName("a.zip"), "a.zip.part");
}

// The desktop's folder is used unless it is absent, empty or the home folder itself. The
// comparison ignores a trailing slash, so "/home/p/" counts as home, and a slash at the end of
// home is not doubled in the result.
TEST(DownloadsFolder, TheDesktopsFolderElseDownloadsInHomeNeverHomeItself) {
    EXPECT_EQ(DownloadsFolder(std::string("/home/p/下载"), "/home/p"), "/home/p/下载");
    EXPECT_EQ(DownloadsFolder(std::nullopt, "/home/p"), "/home/p/Downloads");
    EXPECT_EQ(DownloadsFolder(std::string("/home/p/"), "/home/p"), "/home/p/Downloads");
    EXPECT_EQ(DownloadsFolder(std::string(""), "/home/p/"), "/home/p/Downloads");
}

// ---------------------------------------------------------------------------------------------
// A page's new window.

struct PopupRow {
    const char *name;
    // In the rows the order is width, height, left, top; a value left empty was not asked for by
    // the page.
    TPopupRequest request;
    TRect workArea;
    // Given as left, top, right and bottom, so the rows add the size to the origin.
    TRect expected;
};

class PopupWindowBounds : public testing::TestWithParam<PopupRow> {};

TEST_P(PopupWindowBounds, StayUsableAndInsideTheWorkArea) {
    const TRect got = PopupBounds(GetParam().request, GetParam().workArea);
    const TRect &e = GetParam().expected;
    EXPECT_EQ(got.Left, e.Left);
    EXPECT_EQ(got.Top, e.Top);
    EXPECT_EQ(got.Width(), e.Width());
    EXPECT_EQ(got.Height(), e.Height());
}

// Without a place the window is centred: (1920 - 1024) / 2 = 448 and (1050 - 720) / 2 = 165. An
// ask for 100 by 100 is raised to 200 by 150 before centring, hence 860 and 450. A place outside
// is moved with the size kept: 800 wide in an area ending at 1920 starts at 1120. The last row
// centres inside an area that starts at 100, so the offset must be added; its spare height of 18
// gives a top of 9.
INSTANTIATE_TEST_SUITE_P(
    Rows, PopupWindowBounds,
    testing::Values(
        PopupRow{"NothingAskedIsThePortalSizeCentred",
                 {},
                 {0, 0, 1920, 1050},
                 {448, 165, 448 + 1024, 165 + 720}},
        PopupRow{"AskedSizeAndPlace", {500, 400, 30, 40}, {0, 0, 1920, 1050}, {30, 40, 530, 440}},
        PopupRow{"TinyAskIsRaisedToUsable",
                 {100, 100, {}, {}},
                 {0, 0, 1920, 1050},
                 {860, 450, 1060, 600}},
        PopupRow{"LargerThanTheWorkAreaIsCut",
                 {3000, 2000, {}, {}},
                 {0, 30, 1280, 800},
                 {0, 30, 1280, 800}},
        PopupRow{"PlaceOffTheWorkAreaIsPulledIn",
                 {800, 600, 1500, -50},
                 {0, 30, 1920, 1080},
                 {1120, 30, 1920, 630}},
        PopupRow{"SmallWorkAreaWithOffset", {}, {100, 0, 1124, 738}, {100, 9, 1124, 729}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace

namespace {

TEST(PopupGate, AtMostOneWindowPerPressOfThePlayersAndNoneWithoutOne) {
    // Each step: a press at a time ('p'), or a window asked for ('w' from a gesture the engine
    // reports, 's' from a script without one) with whether it may open.
    struct Step {
        char what;
        // Milliseconds on the clock that kPressCountsMs is measured against; times within a row
        // rise.
        unsigned at;
        // Left out in a row, it means that the window must be refused.
        bool opens = false;
    };
    // A window needs both a gesture reported by the engine and a recent press, and opening uses
    // the press up. Four presses in a row still allow one window: the one asked for at 40 opens
    // and the one at 41 does not. The late request comes one millisecond past the limit.
    struct Row {
        const char *name;
        std::vector<Step> steps;
    } rows[] = {
        {"a script without a click opens none", {{'s', 0}, {'s', 5000}}},
        {"a gesture the program saw no press for opens none", {{'w', 100}}},
        {"one click opens one", {{'p', 100}, {'w', 150, true}}},
        {"one click asking for three opens one",
         {{'p', 100}, {'w', 150, true}, {'w', 151}, {'w', 152}}},
        {"a script's window right after a click still opens none", {{'p', 100}, {'s', 150}}},
        {"each click opens its own", {{'p', 100}, {'w', 150, true}, {'p', 900}, {'w', 950, true}}},
        {"a press counts for a moment only",
         {{'p', 100}, {'w', 100 + TPopupGate::kPressCountsMs + 1}}},
        {"clicks without windows are not saved up",
         {{'p', 0}, {'p', 10}, {'p', 20}, {'p', 30}, {'w', 40, true}, {'w', 41}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new gate for each row, or a press left unused in one row could open a window in the
        // next.
        TPopupGate gate;
        for (const Step &step : row.steps) {
            if (step.what == 'p')
                gate.PlayerInput(step.at);
            else
                EXPECT_EQ(gate.MayOpen(step.what == 'w', step.at), step.opens) << "at " << step.at;
        }
    }
}

} // namespace
