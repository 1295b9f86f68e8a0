// The update check's rules: the description read strictly, versions compared number by number,
// and the decision on a signed description and on its download, with the system's own
// cryptography and a key pair made by the test.

#include "platform/update/UpdateCheck.h"
#include "platform/linux/OpenSslCrypto.h"
#include "platform/update/UpdateServices.h"
#include "tests/fixtures/UpdateSigning.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A SHA-256 in hex is 64 digits, and the parser takes them in lower case only: rows below with 63
// digits or with capitals are refused.
const std::string kHash(64, 'a');

TUpdateSettings Settings(std::string url, std::string key) {
    TUpdateSettings s;
    s.DescriptionUrl = std::move(url);
    s.PublicKey = std::move(key);
    return s;
}

std::string Good(std::string version = "1.1.5.06", int channel = 83,
                 std::string url = "https://updates.lanternfall.example/setup.exe",
                 std::string expires = "2027-02-01T00:00:00Z") {
    return fixtures::DescriptionText(channel, version, url, 4096, kHash, expires);
}

TEST(UpdateDescriptionTest, ReadsTheSixValues) {
    auto d = ParseUpdateDescription(Good());
    // Must stop the test on failure, since the lines below read through the optional.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Channel, 83);
    EXPECT_EQ(d->Version, "1.1.5.06");
    EXPECT_EQ(d->Url, "https://updates.lanternfall.example/setup.exe");
    EXPECT_EQ(d->Size, 4096u);
    EXPECT_EQ(d->Sha256, kHash);
    EXPECT_EQ(d->Expires, 1801440000); // 2027-02-01T00:00:00Z
}

TEST(UpdateDescriptionTest, RefusesAnythingButExactlyTheSixLines) {
    const std::string good = Good();
    struct Row {
        const char *name;
        std::string text;
    };
    // Rows that start with their own channel line cut the good text after its first line feed and
    // put the changed line in front, leaving the rest valid. The second channel line shows that a
    // repeated key is refused and neither value wins. 2027 is not a leap year, so 29 February has
    // the right shape but names no day: the date is checked against the calendar, not only for its
    // digits.
    const Row rows[] = {
        {"empty", ""},
        {"no final line feed", good.substr(0, good.size() - 1)},
        {"carriage returns", "channel=83\r\n" + good.substr(good.find('\n') + 1)},
        {"space around the sign", "channel = 83\n" + good.substr(good.find('\n') + 1)},
        {"blank line", "\n" + good},
        {"unknown key", good + "note=hello\n"},
        {"repeated key", good + "channel=17\n"},
        {"missing key", good.substr(good.find('\n') + 1)},
        {"channel with a leading zero", "channel=083\n" + good.substr(good.find('\n') + 1)},
        {"version with a letter", Good("1.1.5.06b")},
        {"version with an empty field", Good("1..5")},
        {"upper-case hash",
         fixtures::DescriptionText(83, "1.1.5.06", "https://a.example/x", 1, std::string(64, 'A'),
                                   "2027-02-01T00:00:00Z")},
        {"short hash", fixtures::DescriptionText(83, "1.1.5.06", "https://a.example/x", 1,
                                                 std::string(63, 'a'), "2027-02-01T00:00:00Z")},
        {"size zero", fixtures::DescriptionText(83, "1.1.5.06", "https://a.example/x", 0, kHash,
                                                "2027-02-01T00:00:00Z")},
        {"local time", Good("1.1.5.06", 83, "https://a.example/x", "2027-02-01T00:00:00")},
        {"day out of range", Good("1.1.5.06", 83, "https://a.example/x", "2027-02-29T00:00:00Z")},
        {"address with a space", Good("1.1.5.06", 83, "https://a.example/a b")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so a message left by an earlier refusal cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ParseUpdateDescription(row.text, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(UpdateDescriptionTest, ComparesVersionsNumberByNumber) {
    struct Row {
        const char *a, *b;
        // Empty when either side cannot be read as a version. An empty optional is not equal to 0,
        // so a malformed version never counts as the same version.
        std::optional<int> order;
    };
    const Row rows[] = {
        {"1.1.5.06", "1.1.5.05", 1}, {"1.1.5.05", "1.1.5.5", 0},  {"1.1.5.10", "1.1.5.9", 1},
        {"1.1.6", "1.1.5.99", 1},    {"1.1.5", "1.1.5.0", 0},     {"1.1.5.05", "1.1.5.05.1", -1},
        {"2", "1.99.99.99", 1},      {"1.1.5.05", "1.1.5.x", {}}, {"", "1", {}},
        {"1.1.5.05-rc1", "1", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(CompareVersions(row.a, row.b), row.order);
    }
}

// GoogleTest builds a new fixture object for each test, so every test has its own signer. The
// clock in Running is fixed, which lets the expiry rows sit on exact seconds.
class UpdateDecisionTest : public testing::Test {
protected:
    fixtures::TUpdateSigner Signer;
    TRunningProgram Running{83, "1.1.5.05", 1798934400}; // 2027-01-03T00:00:00Z
};

TEST_F(UpdateDecisionTest, FindsOnlyASignedNewerUnexpiredHttpsUpdateOfTheSameChannel) {
    struct Row {
        const char *name;
        std::string text;
        // Operator signs with the key whose public half the judge is given, Stranger with another
        // one, and None leaves the optional empty. Flipped and Tampered start from a valid
        // operator signature and then damage the signature or the text.
        enum { Operator, Stranger, None, Flipped, Tampered } signature;
        TUpdateVerdict verdict;
    };
    // The expiry second itself is already too late: with the clock at 2027-01-03T00:00:00Z, a
    // description expiring at that very second is refused just like one from the second before.
    // The last row carries a valid signature over a text that lacks the other keys, so it gets
    // past the signature check and fails only on reading.
    const Row rows[] = {
        {"good", Good(), Row::Operator, TUpdateVerdict::Found},
        {"no signature", Good(), Row::None, TUpdateVerdict::NoSignature},
        {"signed with another key", Good(), Row::Stranger, TUpdateVerdict::BadSignature},
        {"signature damaged", Good(), Row::Flipped, TUpdateVerdict::BadSignature},
        {"text changed after signing", Good(), Row::Tampered, TUpdateVerdict::BadSignature},
        {"another channel", Good("1.1.5.06", 17), Row::Operator, TUpdateVerdict::OtherChannel},
        {"same version", Good("1.1.5.05"), Row::Operator, TUpdateVerdict::NotNewer},
        {"same version, other spelling", Good("1.1.5.5"), Row::Operator, TUpdateVerdict::NotNewer},
        {"older version", Good("1.1.4.99"), Row::Operator, TUpdateVerdict::NotNewer},
        {"expired", Good("1.1.5.06", 83, "https://a.example/x", "2027-01-02T23:59:59Z"),
         Row::Operator, TUpdateVerdict::Expired},
        {"expiring this second",
         Good("1.1.5.06", 83, "https://a.example/x", "2027-01-03T00:00:00Z"), Row::Operator,
         TUpdateVerdict::Expired},
        {"plain http download", Good("1.1.5.06", 83, "http://updates.lanternfall.example/x"),
         Row::Operator, TUpdateVerdict::NotHttps},
        {"file download", Good("1.1.5.06", 83, "file:///tmp/setup.exe"), Row::Operator,
         TUpdateVerdict::NotHttps},
        {"signed but unreadable", "channel=83\n", Row::Operator, TUpdateVerdict::Unreadable},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        std::optional<std::string> signature;
        if (row.signature != Row::None)
            signature = Signer.Sign(text, row.signature == Row::Stranger);
        // Reading through the optional is fine here, as only None leaves it empty. One changed bit
        // in the middle byte keeps the length the same.
        if (row.signature == Row::Flipped)
            (*signature)[signature->size() / 2] ^= 0x01;
        // Runs after signing, so the signature belongs to the old text. Channel 84 would also be
        // OtherChannel; expecting BadSignature shows that the signature is judged before any value
        // in the text is.
        if (row.signature == Row::Tampered)
            text.replace(text.find("83"), 2, "84");
        auto j =
            JudgeDescription(text, signature, Signer.PublicKey(), OpenSslUpdateCrypto(), Running);
        EXPECT_EQ(j.Verdict, row.verdict) << UpdateVerdictText(j.Verdict);
        // The description is handed out only with Found, so a caller cannot act on the values of a
        // refused one.
        EXPECT_EQ(j.Description.has_value(), row.verdict == TUpdateVerdict::Found);
    }
}

TEST_F(UpdateDecisionTest, ReadsNoKeyButAnEcP256PublicKey) {
    const std::string text = Good();
    const std::string signature = Signer.Sign(text);
    // The signature is valid for the text in all three rounds; only the key differs. A key that
    // cannot be used gives the same verdict as a wrong signature, not a separate one and not an
    // exception.
    for (const std::string &key :
         {std::string(), std::string("not a key"),
          fixtures::TUpdateSigner::Read(Signer.Dir() / "operator.key.pem")}) {
        EXPECT_EQ(JudgeDescription(text, signature, key, OpenSslUpdateCrypto(), Running).Verdict,
                  TUpdateVerdict::BadSignature);
    }
}

// Transfers from memory: what each address answers, and every request made.
class TFakeFetcher : public IUpdateFetcher {
public:
    std::map<std::string, std::string> Answers;
    std::vector<std::string> Asked;
    bool TrustOnlyTestCa(const std::string &) override { return true; }
    // Calls done before returning, so a whole check runs inside Start() and the tests can look at
    // the results right after it. An answer over the limit is reported like an address with no
    // answer.
    void Fetch(const std::string &url, std::size_t limit,
               std::function<void(std::optional<std::string>)> done) override {
        Asked.push_back(url);
        auto it = Answers.find(url);
        if (it == Answers.end() || it->second.size() > limit)
            done(std::nullopt);
        else
            done(it->second);
    }
    // Ignores the size it is given and writes the whole answer, so noticing a wrong length is left
    // to the check under test. An unknown address leaves no file behind.
    void Download(const std::string &url, const std::filesystem::path &file, std::uint64_t,
                  std::function<void(bool)> done) override {
        Asked.push_back(url);
        auto it = Answers.find(url);
        if (it != Answers.end())
            fixtures::TUpdateSigner::Write(file, it->second);
        done(it != Answers.end());
    }
};

TEST_F(UpdateDecisionTest, KeepsOnlyADownloadThatMatchesAndTellsEachRefusalOnce) {
    const std::string installer = "MZ pretend installer";
    const std::string url = "https://updates.lanternfall.example/setup.exe";
    struct Row {
        const char *name;
        std::string served; // what the download address serves
        std::uint64_t size; // what the description says
        bool ownHash;       // the description names the served bytes' hash
        TUpdateVerdict verdict;
    };
    // The description gives the size and hash of the real 20-byte installer in each row. One more
    // "!" makes 21 bytes, a size mismatch; "installes" keeps 20 bytes and changes the last letter,
    // so only the hash can tell.
    const Row rows[] = {
        {"matches", installer, installer.size(), true, TUpdateVerdict::Found},
        {"longer than described", installer + "!", installer.size(), true,
         TUpdateVerdict::SizeMismatch},
        {"other bytes of the same size", "MZ pretend installes", installer.size(), true,
         TUpdateVerdict::HashMismatch},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The expiry is counted from the present, so the running program's clock is set from the
        // system clock below instead of the fixture's fixed date.
        const std::string text = fixtures::DescriptionText(
            83, "1.1.5.06", url, row.size, Signer.Sha256(installer), fixtures::UtcTimeIn(24h));
        TFakeFetcher fetcher;
        fetcher.Answers["https://u.example/ch83.txt"] = text;
        // The check looks for the signature at the description's address with ".sig" added.
        fetcher.Answers["https://u.example/ch83.txt.sig"] = Signer.Sign(text);
        fetcher.Answers[url] = row.served;
        std::vector<std::string> log;
        TUpdateSettings settings = Settings("https://u.example/ch83.txt", Signer.PublicKey());
        TRunningProgram running{83, "1.1.5.05", 0};
        running.Now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        // The check works with the fetcher and the log through references, so both are declared
        // before it and outlive it.
        TUpdateCheck check(settings, running, OpenSslUpdateCrypto(), fetcher,
                           [&](const std::string &line) { log.push_back(line); });
        const auto folder = Signer.Dir() / "downloads";
        // Rows share the signer's folder. An installer kept by the "matches" row would otherwise
        // be there for the next one, where it could be reused in place of the download or counted
        // among the leftovers.
        std::filesystem::remove_all(folder);
        check.DownloadFolder = folder;
        std::filesystem::path found;
        check.OnFound = [&](const TUpdateDescription &, const std::filesystem::path &file) {
            found = file;
        };
        check.Start();
        check.Start(); // a second call of the same start asks nothing again
        // The description, its signature and the installer. A second round of requests would raise
        // the count.
        EXPECT_EQ(fetcher.Asked.size(), 3u);
        std::vector<std::filesystem::path> left;
        // The folder was removed above and this iterator throws if it does not exist, so the check
        // has to have created it, also when it refuses the download.
        for (const auto &e : std::filesystem::directory_iterator(folder))
            left.push_back(e.path());
        if (row.verdict == TUpdateVerdict::Found) {
            EXPECT_TRUE(log.empty());
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0], found);
            EXPECT_EQ(found.extension(), ".exe");
            EXPECT_EQ(fixtures::TUpdateSigner::Read(found), installer);
        } else {
            EXPECT_TRUE(found.empty());
            // The streamed message is evaluated only when the expectation fails, and then left has
            // a first element.
            EXPECT_TRUE(left.empty()) << left[0];
            // One line although Start() ran twice: a refusal is not logged again.
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], "update refused: " + UpdateVerdictText(row.verdict));
        }
    }
}

TEST_F(UpdateDecisionTest, ReusesAKeptInstallerThatStillMatchesAndForgetsStaleOnes) {
    const std::string installer = "MZ pretend installer";
    const std::string url = "https://updates.lanternfall.example/setup.exe";
    const std::string text = fixtures::DescriptionText(
        83, "1.1.5.06", url, installer.size(), Signer.Sha256(installer), fixtures::UtcTimeIn(24h));
    const auto folder = Signer.Dir() / "kept";
    std::filesystem::create_directories(folder);
    // Three leftovers: the installer the description offers, with matching bytes; one for the
    // version already running; and a partial download. Only the first may survive the check.
    fixtures::TUpdateSigner::Write(folder / "update-1.1.5.06.exe", installer);
    fixtures::TUpdateSigner::Write(folder / "update-1.1.5.05.exe", "installed already");
    fixtures::TUpdateSigner::Write(folder / "update-1.1.5.07.part", "interrupted");
    // The installer's address has no answer here. A check that tried to download it anyway would
    // fail and leave found empty.
    TFakeFetcher fetcher;
    fetcher.Answers["https://u.example/d"] = text;
    fetcher.Answers["https://u.example/d.sig"] = Signer.Sign(text);
    TRunningProgram running{83, "1.1.5.05", 0};
    running.Now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    TUpdateCheck check(Settings("https://u.example/d", Signer.PublicKey()), running,
                       OpenSslUpdateCrypto(), fetcher, nullptr);
    check.DownloadFolder = folder;
    std::filesystem::path found;
    check.OnFound = [&](const TUpdateDescription &, const std::filesystem::path &f) { found = f; };
    check.Start();
    EXPECT_EQ(found, folder / "update-1.1.5.06.exe");
    // The description and its signature are still fetched, since they say which version, size and
    // hash the kept file has to match.
    EXPECT_EQ(fetcher.Asked.size(), 2u) << "the kept installer was downloaded again";
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    // With a single name expected, the unspecified order of directory iteration does not matter.
    EXPECT_EQ(left, std::vector<std::string>{"update-1.1.5.06.exe"});
}

TEST_F(UpdateDecisionTest, AsksNobodyWithoutAnAddressOrAKey) {
    // No address, no key, and neither. Without a key no signature could be verified, so nothing is
    // requested even though an address is set.
    for (const TUpdateSettings &settings :
         {Settings("", Signer.PublicKey()), Settings("https://u.example/d", ""),
          TUpdateSettings{}}) {
        TFakeFetcher fetcher;
        TUpdateCheck check(settings, Running, OpenSslUpdateCrypto(), fetcher, nullptr);
        check.Start();
        EXPECT_TRUE(fetcher.Asked.empty());
    }
}

} // namespace
