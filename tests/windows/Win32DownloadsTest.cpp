// Downloads as the program saves them on Windows, fetched for real from a loopback server
// through the URL moniker (as the browser control's download manager fetches them), with a
// stand-in for the player's answers and the boxes.

#include "platform/win32/Win32Downloads.h"

#include "BrowserTestSupport.h"
#include "platform/web/PageDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace browsertest;
namespace fs = std::filesystem;

// Goes through char8_t so that the path reads the bytes as UTF-8. Built straight from a
// std::string, it would read them in the system's narrow code page on Windows, and the Chinese
// names would come out wrong.
fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path &p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string Contents(const fs::path &p) {
    // Binary, because text mode on Windows turns CR LF into LF, and a saved file that differs from
    // the served body could then compare equal. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Throws if the folder does not exist, so call it only after a save. Directory order is
// unspecified, hence the sort. It goes by bytes: "X (1).zip" comes before "X.zip", since a space
// (0x20) is less than a dot (0x2E).
std::vector<std::string> Listing(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(Utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// The player: answers each question from the list, taking a moment over it as a person
// would (the loop runs meanwhile, as under a real box).
class TPlayer final : public IDownloadPresenter {
public:
    // Used up from the front, one for each question. Once the list is empty, every further
    // question is answered with Cancel.
    std::deque<bool> Answers;
    std::vector<TDownloadText> Questions;
    std::vector<TDownloadText> Notices;
    std::vector<std::optional<std::string>> NoticeFolders;
    std::vector<std::string> ProgressTexts;
    // The number of Ask calls now on the stack, and the highest it has been. A second question
    // arriving while the first is still pumping would raise the peak to 2.
    int OpenQuestions = 0, MostOpenAtOnce = 0;

    bool Ask(void *, const TDownloadText &q) override {
        Questions.push_back(q);
        MostOpenAtOnce = std::max(MostOpenAtOnce, ++OpenQuestions);
        // The condition is never true, so this runs for the whole 300 ms. Without it no other
        // download could make progress during a question, and an overlap could not show.
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        --OpenQuestions;
        const bool save = !Answers.empty() && Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        return save;
    }
    void Progress(const void *, void *, const std::string &, const std::string &text,
                  std::optional<double>, std::function<void()>) override {
        ProgressTexts.push_back(text);
    }
    void ProgressEnded(const void *) override {}
    // Both lists grow together, so NoticeFolders[i] belongs to Notices[i].
    void Notice(void *, const TDownloadText &n, const std::optional<std::string> &folder) override {
        Notices.push_back(n);
        NoticeFolders.push_back(folder);
    }
};

class Win32DownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartOle());
        // Only the name is chosen here. The folder is not created, because the cancel test checks
        // that it never comes to exist. The clock count keeps one run's folder apart from
        // another's.
        Folder = fs::temp_directory_path() /
                 ("tarvessa-downloads-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The tests compare with Simplified Chinese literals such as "保存", so the script must not
        // depend on the system's language.
        SetProgramTextScript(TChineseScript::Simplified);
    }
    void TearDown() override {
        std::error_code error;
        // With an error code, a file still in use does not throw out of TearDown. A folder that
        // was never made is not an error.
        fs::remove_all(Folder, error);
        StopOle();
    }
    TDownloadStarter Starter() {
        // The starter holds this and the address of Player, so it must not be used after the
        // fixture is gone. Folder is read when the lambda is called.
        return ProgramDownloads(
            {[this] { return std::optional<std::string>(Utf8Of(Folder)); }, &Player});
    }

    TServer Server;
    TPlayer Player;
    fs::path Folder;
};

const std::string kClientName = "游戏客户端.zip";
// The percent-encoded part is the UTF-8 of kClientName (%E6%B8%B8 is 游), so the two constants must
// change together.
const std::string kDisposition =
    "Content-Disposition: attachment; "
    "filename*=UTF-8''%E6%B8%B8%E6%88%8F%E5%AE%A2%E6%88%B7%E7%AB%AF.zip\r\n";

TEST_F(Win32DownloadsTest, SavedDownloadTakesAFreeNameBesideAnOlderFileAndLeavesNoPartialFile) {
    Server.AnswerWith("/files/client", kDisposition);
    // An ofstream does not create directories. Without this the older file would silently not be
    // written, and the name would be free.
    fs::create_directories(Folder);
    std::ofstream(Folder / PathOf(kClientName)) << "older";
    Player.Answers = {true};

    ASSERT_TRUE(StartDownload(Server.Url("/files/client"), "", nullptr, Starter()));
    ASSERT_TRUE(PumpUntil([&] { return !Player.Notices.empty(); }));

    // The question: the server's name, its size, the site; Save or Cancel.
    ASSERT_EQ(Player.Questions.size(), 1u);
    // Must match the server's answer byte for byte: its 46 bytes are also the size expected in the
    // question.
    const std::string body = "<html><body>served /files/client</body></html>";
    const TDownloadText expected =
        DownloadQuestion(TChineseScript::Simplified, kClientName, body.size(), "127.0.0.1");
    EXPECT_EQ(Player.Questions[0].Text, expected.Text);
    // The expected text comes from the program's own DownloadQuestion, so equality alone would
    // still hold if that dropped the name or the size. These two searches would catch it.
    EXPECT_NE(Player.Questions[0].Text.find(kClientName), std::string::npos);
    EXPECT_NE(Player.Questions[0].Text.find(ByteSizeText(body.size())), std::string::npos);
    EXPECT_EQ(Player.Questions[0].Accept, "保存");
    EXPECT_EQ(Player.Questions[0].Cancel, "取消");

    // Saved beside the older file, which is left as it was; nothing partial remains.
    EXPECT_EQ(Listing(Folder), (std::vector<std::string>{"游戏客户端 (1).zip", kClientName}));
    EXPECT_EQ(Contents(Folder / PathOf("游戏客户端 (1).zip")), body);
    EXPECT_EQ(Contents(Folder / PathOf(kClientName)), "older");

    // The notice names the file and offers the folder.
    ASSERT_EQ(Player.Notices.size(), 1u);
    EXPECT_EQ(Player.Notices[0].Title, "下载完成");
    EXPECT_NE(Player.Notices[0].Text.find("游戏客户端 (1).zip"), std::string::npos);
    EXPECT_EQ(Player.Notices[0].Accept, "打开文件夹");
    EXPECT_EQ(Player.NoticeFolders[0], std::optional<std::string>(Utf8Of(Folder)));
}

TEST_F(Win32DownloadsTest, CancelledDownloadWritesNothingAndMakesNoFolder) {
    Server.AnswerWith("/files/patch.exe", "Content-Disposition: attachment\r\n");
    Player.Answers = {false};
    ASSERT_TRUE(StartDownload(Server.Url("/files/patch.exe"), "", nullptr, Starter()));
    ASSERT_TRUE(PumpUntil([&] { return !Player.Questions.empty(); }));
    // The address's own name when the server gives none.
    EXPECT_NE(Player.Questions[0].Text.find("patch.exe"), std::string::npos);
    // Nothing signals that a file was not written, so the loop runs on for 800 ms to give a
    // mistaken save or notice time to appear.
    PumpUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_TRUE(Player.Notices.empty());
}

TEST_F(Win32DownloadsTest, DownloadsStartedTogetherAreAskedOneAtATime) {
    Server.AnswerWith("/files/a.zip", "Content-Disposition: attachment\r\n");
    Server.AnswerWith("/files/b.zip", "Content-Disposition: attachment\r\n");
    Player.Answers = {true, true};
    // Both are started before the test pumps, so the second is already under way while the first
    // question is open.
    ASSERT_TRUE(StartDownload(Server.Url("/files/a.zip"), "", nullptr, Starter()));
    ASSERT_TRUE(StartDownload(Server.Url("/files/b.zip"), "", nullptr, Starter()));
    ASSERT_TRUE(PumpUntil([&] { return Player.Notices.size() == 2; }));
    EXPECT_EQ(Player.Questions.size(), 2u);
    EXPECT_EQ(Player.MostOpenAtOnce, 1);
    EXPECT_EQ(Listing(Folder), (std::vector<std::string>{"a.zip", "b.zip"}));
}

TEST(DownloadNames, ServersNameAndAddressesName) {
    struct Row {
        const char *name;
        std::string value;
        std::string expected;
    };
    // In the RawUtf8Bytes row, C3 A5, C2 AE and C2 A2 are the characters E5, AE and A2. Taken as
    // bytes again, E5 AE A2 is the UTF-8 of 客.
    const Row rows[] = {
        {"Quoted", "attachment; filename=\"setup 2.exe\"", "setup 2.exe"},
        {"Token", "attachment; filename=setup.exe; size=3", "setup.exe"},
        {"ExtendedWins", "attachment; filename=\"a.zip\"; filename*=UTF-8''%E5%AE%A2.zip",
         "客.zip"},
        // The name's UTF-8 bytes sent as they are reach the program one character per byte.
        {"RawUtf8Bytes", "attachment; filename=\"\xC3\xA5\xC2\xAE\xC2\xA2.zip\"", "客.zip"},
        {"None", "inline", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DispositionFileName(row.value), row.expected) << row.name;
    // The query has to go before the last slash is looked for, otherwise "?x=/y" would give "y".
    EXPECT_EQ(AddressFileName("http://h/dl/%E5%AE%A2%E6%88%B7.zip?x=/y"), "客户.zip");
    // With no file in the path the result is empty, and the host "h" must not be taken for a name,
    // with or without the final slash.
    EXPECT_EQ(AddressFileName("http://h/"), "");
    EXPECT_EQ(AddressFileName("http://h"), "");
}

} // namespace
