// The update check's Windows cryptography (CNG and crypt32, as Wine has them) on signatures and
// keys that update-crypto.sh made with the openssl command line, so the two systems' forms
// are checked against each other; and the installer's silent command line.

#include "platform/update/UpdateCheck.h"
#include "platform/win32/CngUpdateCrypto.h"
#include "platform/win32/Win32Update.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The tests built on UpdateCryptoTest read keys, texts and signatures from the folder that
// TARVESSA_UPDATE_FIXTURES names and give them to CngUpdateCrypto, directly or through
// JudgeDescription. When the variable is unset the path is empty, and SetUp skips those tests. The
// installer test is a plain TEST that needs no files, so it runs either way.
std::filesystem::path Fixtures() {
    const char *dir = std::getenv("TARVESSA_UPDATE_FIXTURES");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Binary mode keeps line ends as they are, since a signature covers exact bytes. A file that
// cannot be opened reads as an empty string, not as a failure.
std::string Read(const std::string &name) {
    std::ifstream in(Fixtures() / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class UpdateCryptoTest : public testing::Test {
protected:
    void SetUp() override {
        if (Fixtures().empty())
            GTEST_SKIP() << "run through update-crypto.sh, which makes the keys";
    }
};

TEST_F(UpdateCryptoTest, VerifiesOnlyTheOperatorsSignatureOfTheExactText) {
    struct Row {
        const char *name, *key, *text, *signature;
        bool verifies;
    };
    // The first row is the baseline. The others replace one of its inputs each, so that a refusal
    // points at that input, except the P-384 row, which replaces key and signature together.
    const Row rows[] = {
        {"operator's signature", "operator.pub", "description.txt", "description.sig", true},
        {"another key's signature", "operator.pub", "description.txt", "stranger.sig", false},
        {"text changed after signing", "operator.pub", "tampered.txt", "description.sig", false},
        {"checked with the other key", "stranger.pub", "description.txt", "description.sig", false},
        {"a P-384 key", "p384.pub", "description.txt", "p384.sig", false},
        {"no signature", "operator.pub", "description.txt", "missing.sig", false},
        {"a private key as the key", "operator.key", "description.txt", "description.sig", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            CngUpdateCrypto().VerifySignature(Read(row.key), Read(row.text), Read(row.signature)),
            row.verifies);
    }
    std::string flipped = Read("description.sig");
    // On an empty string the index size() - 5 below would wrap round, so the test stops here.
    ASSERT_FALSE(flipped.empty());
    // One bit changes near the end, in the last number's value, so the DER tags and lengths stay
    // whole and the refusal has to come from the signature check itself.
    flipped[flipped.size() - 5] ^= 0x01;
    EXPECT_FALSE(
        CngUpdateCrypto().VerifySignature(Read("operator.pub"), Read("description.txt"), flipped));
    // Cut short or with a byte more, the DER form is refused before CNG sees it.
    const std::string good = Read("description.sig");
    EXPECT_FALSE(CngUpdateCrypto().VerifySignature(Read("operator.pub"), Read("description.txt"),
                                                   good.substr(0, good.size() - 1)));
    // Adding the character '\0' appends a real zero byte, so the string is one longer.
    EXPECT_FALSE(CngUpdateCrypto().VerifySignature(Read("operator.pub"), Read("description.txt"),
                                                   good + '\0'));
}

// DER integers drop leading zeros and gain a zero byte when the top bit is set, so lengths vary
// from one signature to the next. On a 256-bit curve, two 32-byte numbers make 70 bytes in all,
// and two of 33 make 72. Twenty signatures make it likely that several lengths are met.
TEST_F(UpdateCryptoTest, ReadsEverySignatureLength) {
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const std::string n = std::to_string(i);
        EXPECT_TRUE(CngUpdateCrypto().VerifySignature(
            Read("operator.pub"), Read("round" + n + ".txt"), Read("round" + n + ".sig")));
    }
}

TEST_F(UpdateCryptoTest, HashesAFileAsSha256sumDoes) {
    // The hash is the first 64 characters, two hex digits for each of 32 bytes; the file name
    // after it is cut off.
    const std::string expected = Read("payload.sha256").substr(0, 64);
    EXPECT_EQ(CngUpdateCrypto().FileSha256(Fixtures() / "payload.bin"), expected);
    EXPECT_FALSE(CngUpdateCrypto().FileSha256(Fixtures() / "missing.bin"));
}

TEST_F(UpdateCryptoTest, DecidesWithTheSystemsCryptography) {
    TRunningProgram running{83, "1.1.5.05", 1798934400};
    EXPECT_EQ(JudgeDescription(Read("description.txt"), Read("description.sig"),
                               Read("operator.pub"), CngUpdateCrypto(), running)
                  .Verdict,
              TUpdateVerdict::Found);
    // Only the text differs from the call above, so the changed verdict comes from the signature.
    EXPECT_EQ(JudgeDescription(Read("tampered.txt"), Read("description.sig"), Read("operator.pub"),
                               CngUpdateCrypto(), running)
                  .Verdict,
              TUpdateVerdict::BadSignature);
}

// NSIS takes /D= only as the last argument and without quotes, even when the path has spaces, as
// in the second case. A new switch therefore has to go before it.
TEST(UpdateInstallerTest, RunsSilentlyInTheSameScopeAndFolderAndStartsTheProgram) {
    EXPECT_EQ(
        SilentInstallArguments(false, L"C:\\Users\\p\\AppData\\Local\\Programs\\Tarvessa\\ch83"),
        L"/S /CurrentUser /Run /D=C:\\Users\\p\\AppData\\Local\\Programs\\Tarvessa\\ch83");
    EXPECT_EQ(SilentInstallArguments(true, L"C:\\Program Files\\Tarvessa\\ch83"),
              L"/S /AllUsers /Run /D=C:\\Program Files\\Tarvessa\\ch83");
}

} // namespace
