// The cache cleaner without a display on Linux: the Flash step on a home folder of its own, and
// the dialog's design and clean. The YES gate and the walk, which Windows shares, are in
// CacheRulesTest.cpp.

#include "cleaner/CleanCache.h"
#include "cleaner/CacheRules.h"
#include "cleaner/FlashCache.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/unit/CacheRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// The Flash step

class TempHome {
public:
    const fs::path &Root() const { return FRoot; }
    fs::path Write(const fs::path &rel, const std::string &text = "x") const {
        fs::path p = FRoot / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

private:
    TempFolder FFolder{"clean-test"};
    fs::path FRoot = FFolder.Path();
};

// symlink_status does not follow links, so a link to an empty folder gives false. So does a
// missing path, and is_empty, which would throw on it, is then not reached.
bool EmptyFolder(const fs::path &p) {
    return fs::is_directory(fs::symlink_status(p)) && fs::is_empty(p);
}

TEST(FlashStoreTest, EmptiesBothStoresAndNeverFollowsALink) {
    TempHome t;
    const fs::path home = t.Root() / "home";
    t.Write("home/.macromedia/Flash_Player/#SharedObjects/ABCD/game.example/save.sol");
    t.Write("home/.macromedia/Flash_Player/macromedia.com/support/flashplayer/sys/settings.sol");
    t.Write("home/.adobe/Flash_Player/AssetCache/XYZ/cache.swz");
    // Links inside the store that point outside it: a folder and a file.
    const fs::path outsideDir = t.Root() / "outside";
    // Also creates the folder outsideDir, which the link below needs as a real target.
    const fs::path outsideFile = t.Write("outside/keep.txt", "precious");
    const fs::path outsideLone = t.Write("lone.txt", "precious too");
    // ABCD exists already, made by the first Write above; create_directory_symlink does not make
    // parent folders.
    fs::create_directory_symlink(outsideDir,
                                 home / ".macromedia/Flash_Player/#SharedObjects/ABCD/linked");
    fs::create_symlink(outsideLone, home / ".adobe/Flash_Player/lone-link");
    // Something next to the store that is not the store.
    const fs::path neighbour = t.Write("home/.macromedia/other.txt");

    ClearFlashStores(home);

    // The store folders themselves must stay; just their content goes, the two links included.
    EXPECT_TRUE(EmptyFolder(home / ".macromedia/Flash_Player"));
    EXPECT_TRUE(EmptyFolder(home / ".adobe/Flash_Player"));
    EXPECT_TRUE(fs::exists(outsideFile)) << "a linked folder's content was followed";
    EXPECT_TRUE(fs::exists(outsideLone)) << "a linked file was followed";
    EXPECT_TRUE(fs::exists(neighbour));
}

// Covers a link at either level: Flash_Player itself, or the folder above it.
TEST(FlashStoreTest, AStoreThatIsItselfALinkIsLeftAlone) {
    TempHome t;
    const fs::path home = t.Root() / "home";
    const fs::path elsewhere = t.Write("elsewhere/data.sol").parent_path();
    // A real folder, so that here the link is the last part of the path alone.
    fs::create_directories(home / ".macromedia");
    fs::create_directory_symlink(elsewhere, home / ".macromedia/Flash_Player");
    // And a linked parent folder.
    const fs::path elsewhere2 = t.Write("elsewhere2/Flash_Player/data.sol").parent_path();
    // Now .adobe is the link, and .adobe/Flash_Player behind it is a real folder. A check of the
    // last part alone would accept it and empty elsewhere2.
    fs::create_directory_symlink(elsewhere2.parent_path(), home / ".adobe");

    ClearFlashStores(home);

    EXPECT_TRUE(fs::exists(elsewhere / "data.sol"));
    EXPECT_TRUE(fs::exists(elsewhere2 / "data.sol"));
    // The link must survive as well, not just the file it leads to.
    EXPECT_TRUE(fs::is_symlink(home / ".macromedia/Flash_Player"));
}

TEST(FlashStoreTest, AHomeWithoutAStoreIsNoError) {
    TempHome t;
    EXPECT_NO_THROW(ClearFlashStores(t.Root()));
    EXPECT_NO_THROW(ClearFlashStores(t.Root() / "missing"));
    EXPECT_NO_THROW(ClearFlashStores(fs::path()));
    // Shows that clearing did not create the store folders on its way.
    EXPECT_TRUE(fs::is_empty(t.Root()));
}

// ---------------------------------------------------------------------------------------------
// The dialog

class CleanerFormTest : public testing::Test {
protected:
    // HOME and the fake store are in place before the dialog exists, so anything it does works on
    // the test's own folder and store. The old HOME is copied first, because setenv may make the
    // pointer from getenv invalid.
    void SetUp() override {
        const char *home = std::getenv("HOME");
        FSavedHome = home ? home : "";
        setenv("HOME", Home.Root().c_str(), 1);
        SetUrlCache(&Cache);
        App = std::make_unique<TApplication>();
        Application->CreateForm(Form3);
    }
    // The application goes first, while the fake store and the temporary home still exist. The
    // globals are then cleared, since Cache dies with the fixture and a pointer to it must not
    // reach the next test.
    void TearDown() override {
        App.reset();
        Form3 = nullptr;
        SetUrlCache(nullptr);
        setenv("HOME", FSavedHome.c_str(), 1);
    }
    std::vector<std::string> Lines() const { return Form3->ListBox1->Items->Lines(); }
    void Type(const std::string &text) { Form3->Edit1->SetText(text); }

    TempHome Home;
    FakeUrlCache Cache;
    std::unique_ptr<TApplication> App;
    std::string FSavedHome;
};

const std::string kBrowserLine = "浏览器缓存清理成功！";
const std::string kFlashLine = "Flash缓存清理成功！";

TEST_F(CleanerFormTest, DesignAsLaidOut) {
    EXPECT_EQ(Form3->Caption(), "清理缓存");
    EXPECT_EQ(Form3->BorderStyle, TBorderStyle::bsDialog);
    EXPECT_EQ(Form3->BoundsRect(), Bounds(0, 0, 330, 337));
    EXPECT_FALSE(Form3->Visible());
    EXPECT_EQ(Form3->Font().Name, "Tahoma");
    EXPECT_EQ(Form3->Font().Height, -16);

    struct Row {
        TControl *control;
        TRect bounds;
    };
    // Listed in creation order, which the loop below compares place by place; CheckBox2 comes
    // before CheckBox1.
    const std::vector<Row> rows = {
        {Form3->Label1, Bounds(23, 76, 288, 38)},     {Form3->Label2, Bounds(23, 120, 222, 19)},
        {Form3->CheckBox2, Bounds(184, 32, 137, 17)}, {Form3->CheckBox1, Bounds(23, 32, 145, 17)},
        {Form3->Edit1, Bounds(24, 160, 161, 27)},     {Form3->Button1, Bounds(191, 156, 120, 35)},
        {Form3->ListBox1, Bounds(24, 203, 287, 106)},
    };
    // Stops the test on a different count, so that the loop does not index past the end of
    // Controls().
    ASSERT_EQ(Form3->Controls().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Form3->Controls()[i], rows[i].control) << "creation order, place " << i;
        EXPECT_EQ(rows[i].control->BoundsRect(), rows[i].bounds)
            << static_cast<TComponent *>(rows[i].control)->Name;
    }
    EXPECT_EQ(Form3->Label1->Caption(), "该操作会删除缓存中所有的文件和状态，是否继续清理缓存？");
    EXPECT_EQ(Form3->Label2->Caption(), "若继续，在输入框中输入\"YES\":");
    EXPECT_TRUE(Form3->Label1->WordWrap);
    EXPECT_EQ(Form3->CheckBox2->Caption(), "清理Flash缓存");
    EXPECT_EQ(Form3->CheckBox1->Caption(), "清理浏览器缓存");
    EXPECT_EQ(Form3->Button1->Caption(), "清理缓存");
    // The Flash box starts ticked and the browser box does not; the tests below rely on this where
    // they set just one of them.
    EXPECT_TRUE(Form3->CheckBox2->Checked());
    EXPECT_FALSE(Form3->CheckBox1->Checked());
    EXPECT_EQ(Form3->Edit1->Text(), "");
    EXPECT_FALSE(Form3->Button1->Enabled());
    EXPECT_EQ(Form3->ListBox1->ItemHeight(), 19);
    EXPECT_EQ(Form3->ListBox1->Items->Count(), 0);
    // The two labels are absent, and the order follows creation: CheckBox2 first again.
    const std::vector<TWinControl *> tabs = {Form3->CheckBox2, Form3->CheckBox1, Form3->Edit1,
                                             Form3->Button1, Form3->ListBox1};
    EXPECT_EQ(Form3->TabList(), tabs);
    EXPECT_EQ(Form3->Edit1->Font().Height, -16) << "controls take the dialog's font";
}

TEST_F(CleanerFormTest, TheButtonFollowsTheGateOnEveryChange) {
    for (const GateRow &row : kGateRows) {
        Type(row.text);
        EXPECT_EQ(Form3->Button1->Enabled(), row.enabled) << row.name;
    }
    // The rows end on a refused text, so an accepted one is typed again to check the step from
    // enabled back to disabled.
    Type("YES");
    ASSERT_TRUE(Form3->Button1->Enabled());
    Type("YE"); // a letter deleted from an accepted text
    EXPECT_FALSE(Form3->Button1->Enabled());
}

TEST_F(CleanerFormTest, LinesFollowTheTicksBrowserFirst) {
    // The cookie is there to survive: Deleted may hold the page alone once the browser box is
    // ticked.
    Cache.Entries = {Page("http://a/1"), Cookie("Cookie:a@a/")};
    Home.Write(".macromedia/Flash_Player/#SharedObjects/save.sol");
    Type("yes");

    // As it starts: the Flash box only; the URL cache is not touched.
    Form3->Button1Click(Form3->Button1);
    EXPECT_EQ(Lines(), std::vector<std::string>{kFlashLine});
    EXPECT_EQ(Cache.FindFirstCalls, 0);
    EXPECT_TRUE(fs::is_empty(Home.Root() / ".macromedia/Flash_Player"));

    // Both: the browser line comes first, and earlier lines stay.
    Form3->CheckBox1->SetChecked(true);
    Form3->Button1Click(Form3->Button1);
    // The first line is left from the click before; this click adds two, the browser's ahead of
    // Flash's even though the Flash box was created first.
    EXPECT_EQ(Lines(), (std::vector<std::string>{kFlashLine, kBrowserLine, kFlashLine}));
    EXPECT_EQ(Cache.Deleted, std::vector<std::string>{"http://a/1"});

    // Neither: nothing more.
    Form3->CheckBox1->SetChecked(false);
    Form3->CheckBox2->SetChecked(false);
    Form3->Button1Click(Form3->Button1);
    // Still the three lines from the two earlier clicks, as a clean with no box ticked adds none.
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Form3->Cursor(), crDefault);
}

TEST_F(CleanerFormTest, WithoutYesAClickDoesNothing) {
    Form3->CheckBox1->SetChecked(true);
    Type("YE");
    // Calls the handler directly, past the disabled button, so the handler has to test the text
    // itself.
    Form3->Button1Click(Form3->Button1);
    // The Flash box is ticked from the start, so an empty list shows that the Flash step was held
    // back too.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Cache.FindFirstCalls, 0);
}

TEST_F(CleanerFormTest, AnEmptyCacheStillReportsTheBrowserLine) {
    Form3->CheckBox1->SetChecked(true);
    Form3->CheckBox2->SetChecked(false);
    Type("YES");
    Form3->Button1Click(Form3->Button1);
    // The line reports that the walk was done, not that something was deleted.
    EXPECT_EQ(Lines(), std::vector<std::string>{kBrowserLine});
    EXPECT_TRUE(Cache.Deleted.empty());
}

// The engine's store answers through the event loop, so input can reach the dialog while
// the walk waits: a second click, the close box, a tick taken away.
TEST_F(CleanerFormTest, InputDuringTheWalkStartsNothingAndClosesNothing) {
    Cache.Entries = {Page("http://a/1")};
    Form3->CheckBox1->SetChecked(true);
    Type("YES");
    // Shown first, so that Visible() below can tell whether the close took effect.
    Form3->Show();
    TCursor during = crDefault;
    // Runs inside the walk that the outer click starts, standing in for input that arrives while
    // the store is being waited for.
    Cache.OnFindFirst = [&] {
        during = Form3->Cursor();
        // If this click were let through it would start a second walk and come back here, so the
        // count of FindFirstCalls would pass 1.
        Form3->Button1Click(Form3->Button1);
        Form3->Close();
        // Unticked too late to matter: the Flash line is still expected, so the ticks must be read
        // before the walk begins.
        Form3->CheckBox2->SetChecked(false);
    };
    Form3->Button1Click(Form3->Button1);
    EXPECT_EQ(Cache.FindFirstCalls, 1);
    // Taken during the walk, since the hourglass is gone again by the time the click returns.
    EXPECT_EQ(during, crHourGlass);
    EXPECT_EQ(Form3->Cursor(), crDefault);
    EXPECT_TRUE(Form3->Visible()) << "closed half-way";
    EXPECT_EQ(Lines(), (std::vector<std::string>{kBrowserLine, kFlashLine}));
    // Once the clean is over the close box works again.
    Form3->Close();
    EXPECT_FALSE(Form3->Visible());
}

TEST_F(CleanerFormTest, ClosingOnlyHidesAndKeepsEverything) {
    Form3->CheckBox1->SetChecked(true);
    Type("Yes");
    // Leaves two lines in the list, browser and Flash, which must still be there after the dialog
    // is hidden and shown.
    Form3->Button1Click(Form3->Button1);
    Form3->Show();
    Form3->Close();
    EXPECT_FALSE(Form3->Visible());
    // The same form object is shown again, so the text, ticks, button state and lines are what the
    // last use left.
    Form3->Show();
    EXPECT_EQ(Form3->Edit1->Text(), "Yes");
    EXPECT_TRUE(Form3->CheckBox1->Checked());
    EXPECT_TRUE(Form3->CheckBox2->Checked());
    EXPECT_TRUE(Form3->Button1->Enabled());
    EXPECT_EQ(Lines().size(), 2u);
}

} // namespace
