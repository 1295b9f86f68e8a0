// The cache cleaner without a display: the YES gate, the walk against a store in memory, the
// Flash step on a home folder of its own, and the dialog's design and clean.

#include "cleaner/CleanCache.h"
#include "cleaner/CacheRules.h"
#include "cleaner/FlashCache.h"
#include "tests/fixtures/FakeUrlCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// The YES gate

struct GateRow {
    const char *name;
    const char *text;
    bool enabled;
};

const std::vector<GateRow> kGateRows = {
    {"upper case", "YES", true},
    {"lower case", "yes", true},
    {"mixed case", "yEs", true},
    {"capitalised", "Yes", true},
    {"leading blank", " YES", false},
    {"trailing blank", "YES ", false},
    {"fourth letter", "YESS", false},
    {"letter missing", "YE", false},
    {"empty", "", false},
    {"full-width upper", "ＹＥＳ", false},
    {"full-width lower", "ｙｅｓ", false},
    {"other word", "yep", false},
    {"tab inside", "Y\tS", false},
};

TEST(YesGateTest, ExactlyThreeLettersThatLowerCaseToYes) {
    for (const GateRow &row : kGateRows)
        EXPECT_EQ(YesGate(row.text), row.enabled) << row.name << ": \"" << row.text << "\"";
}

// ---------------------------------------------------------------------------------------------
// The walk

FakeUrlCache::Entry Page(const std::string &url) {
    return {url, NORMAL_CACHE_ENTRY};
}
FakeUrlCache::Entry Cookie(const std::string &url) {
    return {url, COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY};
}
const std::string kLongUrl = "http://game.example/" + std::string(5000, 'a');

struct WalkRow {
    const char *name;
    std::function<void(FakeUrlCache &)> setUp;
    std::vector<std::string> deleted; // in the order asked
    int closes;                       // FindCloseUrlCache calls
    std::vector<DWORD> bufferSizes;   // passed with every find call; empty: not checked
};

const std::vector<WalkRow> kWalkRows = {
    {"empty store: no more items at once, nothing to close", [](FakeUrlCache &) {}, {}, 0, {4096}},
    {"cookies only: nothing deleted",
     [](FakeUrlCache &c) {
         c.Entries = {Cookie("Cookie:a@x/"), Cookie("Cookie:b@y/")};
     },
     {},
     1,
     {4096, 4096, 4096}},
    {"cookies kept between pages",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Cookie("Cookie:a@a/"), Page("http://a/2")};
     },
     {"http://a/1", "http://a/2"},
     1,
     {}},
    {"an entry over 4096 bytes is fetched again with a larger buffer",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page(kLongUrl), Page("http://a/3")};
     },
     {"http://a/1", kLongUrl, "http://a/3"},
     1,
     {4096, 4096, DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1),
      DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1),
      DWORD(sizeof(INTERNET_CACHE_ENTRY_INFOA) + kLongUrl.size() + 1)}},
    {"a first entry over 4096 bytes opens the walk on the second try",
     [](FakeUrlCache &c) {
         c.Entries = {Page(kLongUrl), Page("http://a/2")};
     },
     {kLongUrl, "http://a/2"},
     1,
     {}},
    {"a failure in the middle ends the walk and closes it",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         c.FailAt = 2;
     },
     {"http://a/1", "http://a/2"},
     1,
     {}},
    {"a failure of the very first call: nothing opened, nothing closed",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1")};
         c.FailAt = 0;
     },
     {},
     0,
     {}},
    {"failed deletions are passed over",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         c.UndeletableUrls = {"http://a/1", "http://a/2"};
     },
     {"http://a/1", "http://a/2", "http://a/3"},
     1,
     {}},
    {"insufficient buffer without a larger size ends the walk",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
         c.StallAt = {1};
         c.CallLimit = 100;
     },
     {"http://a/1"},
     1,
     {4096, 4096}},
    {"insufficient buffer on the first call without a larger size",
     [](FakeUrlCache &c) {
         c.Entries = {Page("http://a/1")};
         c.StallAt = {0};
         c.CallLimit = 100;
     },
     {},
     0,
     {4096}},
};

TEST(CacheWalkTest, DeletesEveryEntryButCookiesAndAlwaysCloses) {
    for (const WalkRow &row : kWalkRows) {
        SCOPED_TRACE(row.name);
        FakeUrlCache cache;
        row.setUp(cache);
        ASSERT_NO_THROW(WalkUrlCache(cache));
        EXPECT_EQ(cache.Deleted, row.deleted);
        EXPECT_EQ(cache.CloseCalls, row.closes);
        EXPECT_EQ(cache.OpenHandles, 0);
        if (!row.bufferSizes.empty()) {
            EXPECT_EQ(cache.BufferSizes, row.bufferSizes);
        }
        // Every deletion falls in one batch of the store, which ends before the close.
        EXPECT_EQ(cache.BatchBegins, 1);
        EXPECT_EQ(cache.BatchEnds, 1);
        EXPECT_EQ(cache.DeletedOutsideBatch, 0);
        EXPECT_EQ(cache.ClosedInBatch, 0);
    }
}

// A store left batching would queue every later deletion and never carry it out.
TEST(CacheWalkTest, AStoreThatThrowsStillHasItsBatchEnded) {
    FakeUrlCache cache;
    cache.Entries = {Page("http://a/1"), Page("http://a/2"), Page("http://a/3")};
    cache.CallLimit = 3;
    EXPECT_THROW(WalkUrlCache(cache), std::runtime_error);
    EXPECT_EQ(cache.BatchBegins, 1);
    EXPECT_EQ(cache.BatchEnds, 1);
}

// A store that removes one set of kinds for many sites in one call gathers the deletions
// into as few calls as can do exactly them.
TEST(DeletionGroupsTest, SitesLosingTheSameKindsShareOneCallAndNoneLosesMore) {
    constexpr unsigned kMemory = 1, kDisk = 2, kStorage = 4;
    struct Row {
        const char *name;
        std::vector<TSiteKinds> asked;
        std::vector<TKindGroup> groups;
    };
    const std::vector<Row> rows = {
        {"nothing asked", {}, {}},
        {"one kind per entry, merged per site",
         {{"a", kMemory}, {"a", kDisk}, {"b", kMemory}, {"b", kDisk}},
         {{kMemory | kDisk, {"a", "b"}}}},
        {"a site with fewer kinds is not widened",
         {{"a", kMemory}, {"a", kDisk}, {"b", kDisk}, {"c", kDisk}, {"c", kMemory}},
         {{kMemory | kDisk, {"a", "c"}}, {kDisk, {"b"}}}},
        {"the same entry twice", {{"a", kStorage}, {"a", kStorage}}, {{kStorage, {"a"}}}},
        {"a deletion of no kind removes nothing", {{"a", 0}, {"b", kDisk}}, {{kDisk, {"b"}}}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(GroupDeletionsByKinds(row.asked), row.groups) << row.name;
}

// ---------------------------------------------------------------------------------------------
// The Flash step

class TempHome {
public:
    TempHome() {
        char tmpl[] = "/tmp/tarvessa-clean-test-XXXXXX";
        FRoot = mkdtemp(tmpl);
    }
    ~TempHome() {
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }
    const fs::path &Root() const { return FRoot; }
    fs::path Write(const fs::path &rel, const std::string &text = "x") const {
        fs::path p = FRoot / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

private:
    fs::path FRoot;
};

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
    const fs::path outsideFile = t.Write("outside/keep.txt", "precious");
    const fs::path outsideLone = t.Write("lone.txt", "precious too");
    fs::create_directory_symlink(outsideDir,
                                 home / ".macromedia/Flash_Player/#SharedObjects/ABCD/linked");
    fs::create_symlink(outsideLone, home / ".adobe/Flash_Player/lone-link");
    // Something next to the store that is not the store.
    const fs::path neighbour = t.Write("home/.macromedia/other.txt");

    ClearFlashStores(home);

    EXPECT_TRUE(EmptyFolder(home / ".macromedia/Flash_Player"));
    EXPECT_TRUE(EmptyFolder(home / ".adobe/Flash_Player"));
    EXPECT_TRUE(fs::exists(outsideFile)) << "a linked folder's content was followed";
    EXPECT_TRUE(fs::exists(outsideLone)) << "a linked file was followed";
    EXPECT_TRUE(fs::exists(neighbour));
}

TEST(FlashStoreTest, AStoreThatIsItselfALinkIsLeftAlone) {
    TempHome t;
    const fs::path home = t.Root() / "home";
    const fs::path elsewhere = t.Write("elsewhere/data.sol").parent_path();
    fs::create_directories(home / ".macromedia");
    fs::create_directory_symlink(elsewhere, home / ".macromedia/Flash_Player");
    // And a linked parent folder.
    const fs::path elsewhere2 = t.Write("elsewhere2/Flash_Player/data.sol").parent_path();
    fs::create_directory_symlink(elsewhere2.parent_path(), home / ".adobe");

    ClearFlashStores(home);

    EXPECT_TRUE(fs::exists(elsewhere / "data.sol"));
    EXPECT_TRUE(fs::exists(elsewhere2 / "data.sol"));
    EXPECT_TRUE(fs::is_symlink(home / ".macromedia/Flash_Player"));
}

TEST(FlashStoreTest, AHomeWithoutAStoreIsNoError) {
    TempHome t;
    EXPECT_NO_THROW(ClearFlashStores(t.Root()));
    EXPECT_NO_THROW(ClearFlashStores(t.Root() / "missing"));
    EXPECT_NO_THROW(ClearFlashStores(fs::path()));
    EXPECT_TRUE(fs::is_empty(t.Root()));
}

// ---------------------------------------------------------------------------------------------
// The dialog

class CleanerFormTest : public testing::Test {
protected:
    void SetUp() override {
        const char *home = std::getenv("HOME");
        FSavedHome = home ? home : "";
        setenv("HOME", Home.Root().c_str(), 1);
        SetUrlCache(&Cache);
        App = std::make_unique<TApplication>();
        Application->CreateForm(Form3);
    }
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
    const std::vector<Row> rows = {
        {Form3->Label1, Bounds(23, 76, 288, 38)},     {Form3->Label2, Bounds(23, 120, 222, 19)},
        {Form3->CheckBox2, Bounds(184, 32, 137, 17)}, {Form3->CheckBox1, Bounds(23, 32, 145, 17)},
        {Form3->Edit1, Bounds(24, 160, 161, 27)},     {Form3->Button1, Bounds(191, 156, 120, 35)},
        {Form3->ListBox1, Bounds(24, 203, 287, 106)},
    };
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
    EXPECT_TRUE(Form3->CheckBox2->Checked());
    EXPECT_FALSE(Form3->CheckBox1->Checked());
    EXPECT_EQ(Form3->Edit1->Text(), "");
    EXPECT_FALSE(Form3->Button1->Enabled());
    EXPECT_EQ(Form3->ListBox1->ItemHeight(), 19);
    EXPECT_EQ(Form3->ListBox1->Items->Count(), 0);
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
    Type("YES");
    ASSERT_TRUE(Form3->Button1->Enabled());
    Type("YE"); // a letter deleted from an accepted text
    EXPECT_FALSE(Form3->Button1->Enabled());
}

TEST_F(CleanerFormTest, LinesFollowTheTicksBrowserFirst) {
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
    EXPECT_EQ(Lines(), (std::vector<std::string>{kFlashLine, kBrowserLine, kFlashLine}));
    EXPECT_EQ(Cache.Deleted, std::vector<std::string>{"http://a/1"});

    // Neither: nothing more.
    Form3->CheckBox1->SetChecked(false);
    Form3->CheckBox2->SetChecked(false);
    Form3->Button1Click(Form3->Button1);
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Form3->Cursor(), crDefault);
}

TEST_F(CleanerFormTest, WithoutYesAClickDoesNothing) {
    Form3->CheckBox1->SetChecked(true);
    Type("YE");
    Form3->Button1Click(Form3->Button1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Cache.FindFirstCalls, 0);
}

TEST_F(CleanerFormTest, AnEmptyCacheStillReportsTheBrowserLine) {
    Form3->CheckBox1->SetChecked(true);
    Form3->CheckBox2->SetChecked(false);
    Type("YES");
    Form3->Button1Click(Form3->Button1);
    EXPECT_EQ(Lines(), std::vector<std::string>{kBrowserLine});
    EXPECT_TRUE(Cache.Deleted.empty());
}

// The engine's store answers through the event loop, so input can reach the dialog while
// the walk waits: a second click, the close box, a tick taken away.
TEST_F(CleanerFormTest, InputDuringTheWalkStartsNothingAndClosesNothing) {
    Cache.Entries = {Page("http://a/1")};
    Form3->CheckBox1->SetChecked(true);
    Type("YES");
    Form3->Show();
    TCursor during = crDefault;
    Cache.OnFindFirst = [&] {
        during = Form3->Cursor();
        Form3->Button1Click(Form3->Button1);
        Form3->Close();
        Form3->CheckBox2->SetChecked(false);
    };
    Form3->Button1Click(Form3->Button1);
    EXPECT_EQ(Cache.FindFirstCalls, 1);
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
    Form3->Button1Click(Form3->Button1);
    Form3->Show();
    Form3->Close();
    EXPECT_FALSE(Form3->Visible());
    Form3->Show();
    EXPECT_EQ(Form3->Edit1->Text(), "Yes");
    EXPECT_TRUE(Form3->CheckBox1->Checked());
    EXPECT_TRUE(Form3->CheckBox2->Checked());
    EXPECT_TRUE(Form3->Button1->Enabled());
    EXPECT_EQ(Lines().size(), 2u);
}

} // namespace
