// The rules every engine applies to a page's requests, decided once in platform/web/: each
// row a sequence of what the page and the player do, and what the page gets.
#include "platform/web/DialogBudget.h"
#include "platform/web/DownloadJob.h"
#include "platform/web/Downloads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using K = TScriptDialogKind;

// One step: the page asks for a dialog (or the view loads another page), the player answers,
// and the turn the budget gave is checked.
struct DialogStep {
    enum { Dialog, NewPage } what = Dialog;
    K kind = K::Alert;
    // May be true where no stop was offered; a row uses that to show that such a choice has no
    // effect.
    bool playerStops = false; // the stop choice's state when the player answers
    // The last two are alternatives: offersStop is compared when the dialog is shown, pageAccepted
    // when it is not.
    bool shown = true, offersStop = false, pageAccepted = false;
};

struct BudgetRow {
    const char *name;
    std::vector<DialogStep> steps;
};

DialogStep Shown(K kind, bool offersStop, bool playerStops = false) {
    return {DialogStep::Dialog, kind, playerStops, true, offersStop, false};
}
// The stop choice stays false because nobody answers a dialog that was not shown.
DialogStep Unseen(K kind, bool accepted) {
    return {DialogStep::Dialog, kind, false, false, false, accepted};
}
DialogStep NewPage() {
    return {DialogStep::NewPage};
}

// In the third row the second alert is answered with the stop. From then on the page gets an
// answer at once: true for an alert and for leaving, false for confirm and prompt, so a stopped
// page cannot hold the player back.
const std::vector<BudgetRow> kBudgetRows = {
    {"the first dialog offers no stop, the second and later do",
     {Shown(K::Alert, false), Shown(K::Confirm, true), Shown(K::Prompt, true)}},
    {"the stop can be chosen only where it was offered",
     {Shown(K::Alert, false, true), Shown(K::Alert, true)}},
    {"after the stop: alerts pass unseen, questions are cancelled, leaving is allowed",
     {Shown(K::Alert, false), Shown(K::Alert, true, true), Unseen(K::Alert, true),
      Unseen(K::Confirm, false), Unseen(K::Prompt, false), Unseen(K::BeforeUnload, true)}},
    {"a new page gets its dialogs back and counts from the first again",
     {Shown(K::Alert, false), Shown(K::Alert, true, true), NewPage(), Shown(K::Confirm, false),
      Shown(K::Confirm, true)}},
    {"a new page before the second dialog starts the count again",
     {Shown(K::Alert, false), NewPage(), Shown(K::Alert, false)}},
};

// Follows the order a caller must keep: Ask for a turn, and if it says to show the dialog, hand
// the same turn back through Answered. A turn that is not shown already carries the page's answer
// and is not reported back.
TEST(DialogBudgetTest, EachPageMayBeStoppedFromItsSecondDialogUntilItLoadsAnother) {
    for (const BudgetRow &row : kBudgetRows) {
        TDialogBudget budget;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const DialogStep &step = row.steps[i];
            const std::string where = std::string(row.name) + ", step " + std::to_string(i);
            if (step.what == DialogStep::NewPage) {
                // Loading another page both lifts the stop and restarts the count, so the next
                // dialog is a first one again and offers no stop.
                budget.PageChanged();
                EXPECT_FALSE(budget.Stopped()) << where;
                continue;
            }
            const TDialogTurn turn = budget.Ask(step.kind);
            EXPECT_EQ(turn.Show, step.shown) << where;
            if (turn.Show) {
                EXPECT_EQ(turn.OfferStop, step.offersStop) << where;
                budget.Answered(turn, step.playerStops);
            } else {
                EXPECT_EQ(turn.Accepted, step.pageAccepted) << where;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Downloads: the job every engine hands its downloads to.

namespace fs = std::filesystem;

// The engine's side: writes what "arrives" into the file the job names.
struct TFakeTransfer : IDownloadTransfer {
    // Stays empty until the job names a file, which is how a test sees that a refused download was
    // not given one.
    std::string Path;
    bool Stopped = false;
    bool WriteTo(const std::string &path) override {
        Path = path;
        return true;
    }
    void Stop() override { Stopped = true; }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the job is told of the end. An ofstream makes no folders; the job must have created
    // the folder by then. A second call would replace the bytes, not add to them.
    void Arrive(const std::string &bytes) const { std::ofstream(Path, std::ios::binary) << bytes; }
};

// The player: answers each question from its list; a question may start another download
// meanwhile (the box runs a loop), which must wait.
struct TFakePlayer : IDownloadPresenter {
    // Used up from the front; once the list is empty, further questions are refused.
    std::vector<bool> Answers;
    std::vector<std::string> Questions, Notices;
    std::vector<std::optional<std::string>> NoticeFolders;
    // The stop callback from the latest Progress call, empty before the first one. Calling it
    // plays the player's press on stop.
    std::function<void()> Stop;
    std::function<void()> WhileAsking;
    // Open counts the questions on screen at this moment and MostOpen the highest it reached; a
    // value of 2 would mean one box opened on top of another.
    int Open = 0, MostOpen = 0, Progresses = 0;
    // WhileAsking is emptied before it is called, so a question asked from inside it could not run
    // it again. Open is raised before that call and lowered after it, which makes a nested
    // question visible in MostOpen.
    bool Ask(void *, const TDownloadText &q) override {
        Questions.push_back(q.Text);
        MostOpen = std::max(MostOpen, ++Open);
        if (auto during = std::exchange(WhileAsking, nullptr))
            during();
        --Open;
        const bool save = Answers.empty() ? false : Answers.front();
        if (!Answers.empty())
            Answers.erase(Answers.begin());
        return save;
    }
    void Progress(const void *, void *, const std::string &, const std::string &,
                  std::optional<double>, std::function<void()> stop) override {
        ++Progresses;
        Stop = std::move(stop);
    }
    void ProgressEnded(const void *) override {}
    void Notice(void *, const TDownloadText &n, const std::optional<std::string> &folder) override {
        Notices.push_back(n.Title);
        NoticeFolders.push_back(folder);
    }
};

// gtest builds a new fixture for every test, so the folder and the player's records start afresh
// each time.
class DownloadJobTest : public testing::Test {
protected:
    // The downloads folder does not exist until a job makes it. Its name is drawn at random,
    // so tests running side by side in processes of their own never share one (these tests
    // also run on Windows, which has no mkdtemp).
    void SetUp() override {
        std::random_device random;
        Folder = fs::temp_directory_path() / ("tarvessa-download-job-" + std::to_string(random()) +
                                              "-" + std::to_string(random()));
        fs::remove_all(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    struct TStarted {
        std::shared_ptr<TFakeTransfer> Transfer;
        std::shared_ptr<TDownloadJob> Job;
    };
    // Creates the job and reports the server's answer, which is what brings up the question. On
    // return the player has answered and the file is named, unless another question was open; then
    // this one is still waiting.
    TStarted Start(const std::string &name, std::optional<std::uint64_t> size = std::nullopt) {
        TStarted s;
        s.Transfer = std::make_shared<TFakeTransfer>();
        TDownloadPlace place;
        // The job gets a plain pointer to the fixture's player, and the folder callback captures
        // the fixture, so a job must not outlive its test.
        place.Presenter = &Player;
        place.Folder = [this] { return std::optional<std::string>(Folder.string()); };
        s.Job = std::make_shared<TDownloadJob>("https://Files.Example/" + name, nullptr, s.Transfer,
                                               place);
        s.Job->Answered(name, size);
        return s;
    }
    // Directory order is unspecified, hence the sort. A folder that was not made gives an empty
    // list, not an exception.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        if (fs::exists(Folder))
            for (const auto &e : fs::directory_iterator(Folder))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Folder;
    TFakePlayer Player;
};

TEST_F(DownloadJobTest, ARefusedDownloadStopsAndMakesNoFolder) {
    Player.Answers = {false};
    const TStarted d = Start("client.exe", 2048);
    ASSERT_EQ(Player.Questions.size(), 1u);
    EXPECT_NE(Player.Questions[0].find("client.exe"), std::string::npos);
    EXPECT_NE(Player.Questions[0].find("files.example"), std::string::npos)
        << "the site, lower case";
    EXPECT_TRUE(d.Transfer->Stopped);
    EXPECT_TRUE(d.Transfer->Path.empty());
    // The engine still reports an end after it was told to stop; that must not bring up a notice
    // about a failure.
    d.Job->Ended(false);
    EXPECT_FALSE(fs::exists(Folder));
    EXPECT_TRUE(Player.Notices.empty());
}

TEST_F(DownloadJobTest, ASavedDownloadIsWrittenPartialThenTakesAFreeNameBesideAnOlderFile) {
    fs::create_directories(Folder);
    std::ofstream(Folder / "client.exe") << "older";
    Player.Answers = {true};
    const TStarted d = Start("client.exe");
    // "client.exe" is taken by the older file, so the bytes go to "client (1).exe.part" until the
    // download ends well.
    EXPECT_EQ(fs::path(d.Transfer->Path), Folder / PartialDownloadName("client (1).exe"));
    d.Transfer->Arrive("new bytes");
    d.Job->Received(9, 9);
    EXPECT_EQ(Player.Progresses, 1);
    d.Job->Ended(true);
    // A space sorts before a dot, which puts "client (1).exe" first. The list also shows that the
    // partial file is gone.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"client (1).exe", "client.exe"}));
    ASSERT_EQ(Player.Notices.size(), 1u);
    EXPECT_EQ(Player.Notices[0], "下载完成");
    EXPECT_EQ(Player.NoticeFolders[0], Folder.string());
}

TEST_F(DownloadJobTest, ABrokenOrStoppedDownloadLeavesNoFileAndOnlyTheBrokenOneTells) {
    const struct {
        const char *name;
        bool stoppedByPlayer;
        std::size_t notices;
    } rows[] = {{"broken off", false, 1}, {"stopped by the player", true, 0}};
    for (const auto &row : rows) {
        // Both rows share one fixture, so the questions, notices and stop callback of the first
        // must be cleared. Assigning keeps the player at the address that jobs point to.
        TFakePlayer player;
        Player = player;
        Player.Answers = {true};
        const TStarted d = Start("a.zip", 100);
        d.Transfer->Arrive("half");
        // Reporting bytes makes the job call Progress, and that is where the player gets the stop
        // callback used below.
        d.Job->Received(4, 100);
        if (row.stoppedByPlayer) {
            ASSERT_TRUE(Player.Stop) << row.name;
            Player.Stop();
            EXPECT_TRUE(d.Transfer->Stopped) << row.name;
        }
        // The engine reports the same failed end in both rows; the earlier stop is all that tells
        // the job to stay silent.
        d.Job->Ended(false);
        EXPECT_TRUE(Listing().empty()) << row.name;
        EXPECT_EQ(Player.Notices.size(), row.notices) << row.name;
    }
}

// The second download starts while the first question is still open. Its Start returns unasked,
// and its question follows within the first one's Start, after that has its answer.
TEST_F(DownloadJobTest, DownloadsStartedTogetherAreAskedOneAtATime) {
    Player.Answers = {true, true};
    TStarted second;
    Player.WhileAsking = [&] {
        second = Start("b.zip");
        EXPECT_EQ(Player.Questions.size(), 1u) << "the second question waits for the first";
        EXPECT_TRUE(TDownloadJob::Asking());
    };
    const TStarted first = Start("a.zip");
    ASSERT_EQ(Player.Questions.size(), 2u);
    EXPECT_EQ(Player.MostOpen, 1);
    for (const TStarted *d : std::vector<const TStarted *>{&first, &second}) {
        d->Transfer->Arrive("x");
        d->Job->Ended(true);
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.zip", "b.zip"}));
}

TEST_F(DownloadJobTest, ADownloadThatFailsWhileItsQuestionWaitsTakesTheQuestionWithIt) {
    Player.Answers = {true, true};
    TStarted second;
    Player.WhileAsking = [&] {
        second = Start("b.zip");
        second.Job->Ended(false);
    };
    const TStarted first = Start("a.zip");
    // The second answer stays unused: the job that ended while waiting was taken out of the line,
    // so its question is not asked later.
    EXPECT_EQ(Player.Questions.size(), 1u);
    // Asking is called on the class, not on a job, so a question left behind would be seen by
    // other downloads in the process.
    EXPECT_FALSE(TDownloadJob::Asking());
}

} // namespace
