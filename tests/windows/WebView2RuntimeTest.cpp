// Finding the WebView2 runtime: the rule that picks the engine, the user-data folder, and the
// registry reader against Wine's registry (which has no runtime, and a registration the test
// writes under the current user for the time of one test).

#include "platform/win32/webview2/WebEngineChoice.h"
#include "platform/win32/webview2/WebView2Loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the choice between two browser engines, first from invented registrations, then from real
// registry entries. The table rows hand ChooseWebEngine a ready-made list in which a flag says
// whether the engine was found. The fixture covers the whole path: SetUp lays out a runtime
// folder, Register writes the key, ReadWebView2Registrations turns it into a list, ChooseWebEngine
// picks from it, and StartWebView2Environment tries the result. The test that expects an empty
// list reads the same registry, so TearDown has to remove the key each time.
struct TChoiceCase {
    const char *name;
    // Each entry is given in member order: where it was registered, its version, a folder, and
    // whether the engine was found there. The list may be empty.
    std::vector<TRuntimeRegistration> registrations;
    TWebEngine engine;
    const char *version; // of the chosen runtime; "" for the system control
};

TEST(WebEngineChoiceTest, PicksWebView2OnlyForAnInstalledRuntimeOnDisk) {
    // These two paths are plain data and need not exist, because the flag at the end of each
    // registration already carries the result of a disk check.
    const fs::path machine = "C:\\EdgeWebView\\Application\\120.0.2210.91";
    const fs::path user = "C:\\Users\\p\\AppData\\Local\\EdgeWebView\\99.0.1150.55";
    // The last rows also guard against simpler rules. Compared as text, "99.0.1150.55" beats
    // "120.0.2210.91" because '9' sorts after '1'; compared by number, 120 beats 99. That row
    // lists 99 first, and the row after it lists an unusable 120 first, so a rule that took the
    // first entry would fail both.
    const TChoiceCase cases[] = {
        {"nothing registered", {}, TWebEngine::SystemWebBrowser, ""},
        {"empty pv", {{"per machine", "", machine, true}}, TWebEngine::SystemWebBrowser, ""},
        {"uninstalled pv 0.0.0.0",
         {{"per machine", "0.0.0.0", machine, true}},
         TWebEngine::SystemWebBrowser,
         ""},
        {"pv that is not a version",
         {{"per machine", "120.0.2210", machine, true}},
         TWebEngine::SystemWebBrowser,
         ""},
        {"installed but engine missing on disk",
         {{"per machine", "120.0.2210.91", machine, false}},
         TWebEngine::SystemWebBrowser,
         ""},
        {"installed per machine",
         {{"per machine", "120.0.2210.91", machine, true}},
         TWebEngine::WebView2,
         "120.0.2210.91"},
        {"installed per user only",
         {{"per machine", "0.0.0.0", machine, false}, {"per user", "99.0.1150.55", user, true}},
         TWebEngine::WebView2,
         "99.0.1150.55"},
        {"newest by number, not by text",
         {{"per user", "99.0.1150.55", user, true},
          {"per machine", "120.0.2210.91", machine, true}},
         TWebEngine::WebView2,
         "120.0.2210.91"},
        {"newer registration without its engine is passed over",
         {{"per machine", "120.0.2210.91", machine, false},
          {"per user", "99.0.1150.55", user, true}},
         TWebEngine::WebView2,
         "99.0.1150.55"},
    };
    // The checks are expectations rather than assertions, so one failing row does not hide the
    // rows after it, and the row's name in the message tells them apart.
    for (const auto &c : cases) {
        const TWebEngineChoice choice = ChooseWebEngine(c.registrations);
        EXPECT_EQ(choice.engine, c.engine) << c.name;
        // With the system control the version must be empty even if a registration carried a good
        // one, as in the row where 120.0.2210.91 has no engine on disk.
        EXPECT_EQ(choice.version, c.version) << c.name;
        if (c.engine == TWebEngine::WebView2)
            EXPECT_EQ(DescribeWebEngine(choice), std::string("WebView2 ") + c.version) << c.name;
        else
            EXPECT_EQ(DescribeWebEngine(choice), "WebBrowser control") << c.name;
    }
}

TEST(WebEngineChoiceTest, EachChannelHasItsOwnUserDataFolderUnderLocalAppData) {
    const fs::path local = "C:\\Users\\player\\AppData\\Local";
    // The channel number becomes a folder of its own: 83 gives "ch83", between the program's
    // folder and "WebView2".
    EXPECT_EQ(WebView2UserDataFolder(local, 83),
              fs::path("C:\\Users\\player\\AppData\\Local\\Tarvessa\\ch83\\WebView2"));
    EXPECT_NE(WebView2UserDataFolder(local, 83), WebView2UserDataFolder(local, 84));
}

// Depends on the machine as well as the code: an installed runtime, or a key left by the fixture
// below, makes it fail.
TEST(WebView2LoaderTest, WineHasNoRuntimeSoTheSystemControlIsChosen) {
    const auto registrations = ReadWebView2Registrations();
    // The message is built only when the check fails, which means the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(registrations.empty())
        << registrations.front().where << " " << registrations.front().version;
    EXPECT_EQ(DescribeWebEngine(ChooseWebEngine(registrations)), "WebBrowser control");
    // The data folder the engine would get lies in the prefix's local application data.
    const fs::path local = LocalAppDataFolder();
    // With an empty base the comparison below would be between two relative paths and would prove
    // nothing about where the data goes.
    ASSERT_FALSE(local.empty());
    // Going up twice drops "WebView2" and then "ch83", which leaves the program's folder directly
    // under the local data folder.
    EXPECT_EQ(WebView2UserDataFolder(local, 83).parent_path().parent_path(), local / "Tarvessa");
}

// A per-user registration written into Wine's registry, with a runtime folder in the temporary
// folder whose engine library is not a library at all: the reader finds it, the rule picks it,
// and starting it fails with an error the caller can fall back on instead of crashing.
class TFakeRuntimeTest : public ::testing::Test {
protected:
    // Relative to HKEY_CURRENT_USER. Register and TearDown both use it, so the key that is deleted
    // is the one that was written.
    const std::wstring key = std::wstring(L"Software\\") + WebView2ClientKey;
    fs::path root;

    void SetUp() override {
        root = fs::temp_directory_path() / "tarvessa-webview2-fake";
        // Clears what an interrupted run may have left; a folder that does not exist is no error
        // here.
        fs::remove_all(root);
        // The version folder has to be there before the next statement, since opening a file for
        // writing creates no folders.
        fs::create_directories(root / "Application" / "120.0.2210.91" / "EBWebView" / "x64");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test looks for it.
        std::ofstream(root / "Application" / "120.0.2210.91" / WebView2EngineLibrary)
            << "not a DLL";
    }

    // Runs even when an assertion ended the test early. The result of the registry call is ignored
    // because a test may have failed before the key existed.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        fs::remove_all(root);
    }

    // Writes the two values, "pv" and "location", and returns false if the key or either value
    // could not be written. Callers assert on it, so a registry problem is not mistaken for a
    // fault in the reader.
    bool Register(const wchar_t *version, const fs::path &location) {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &handle, nullptr) != ERROR_SUCCESS)
            return false;
        const std::wstring where = location.wstring();
        // Registry sizes are in bytes and include the terminating null: "120.0.2210.91" has 13
        // characters, so (13 + 1) * 2 = 28 bytes.
        const bool ok =
            RegSetValueExW(handle, L"pv", 0, REG_SZ, reinterpret_cast<const BYTE *>(version),
                           DWORD((wcslen(version) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
            RegSetValueExW(handle, L"location", 0, REG_SZ,
                           reinterpret_cast<const BYTE *>(where.c_str()),
                           DWORD((where.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        // Reached whether or not the values were written, so the handle is not leaked on failure.
        RegCloseKey(handle);
        return ok;
    }
};

TEST_F(TFakeRuntimeTest, AUserRegistrationIsFoundChosenAndFailsToStartCleanly) {
    // The location is the folder above the version folder; the chosen folder checked further down
    // has the version appended to it.
    ASSERT_TRUE(Register(L"120.0.2210.91", root / "Application"));
    const auto registrations = ReadWebView2Registrations();
    // Must stop the test here, because the lines below index the first entry.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].where, "per user");
    EXPECT_EQ(registrations[0].version, "120.0.2210.91");
    // True although the file holds only text: being found says that the library exists, not that
    // it can be loaded.
    EXPECT_TRUE(registrations[0].engineFound);

    const TWebEngineChoice choice = ChooseWebEngine(registrations);
    ASSERT_EQ(choice.engine, TWebEngine::WebView2);
    EXPECT_EQ(choice.folder, root / "Application" / "120.0.2210.91");

    struct THandler : ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
        bool called = false;
        // COM requires the out pointer to be set to null when an interface is refused.
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // The handler lives on the stack, so the reference counts are constants and no Release can
        // delete it.
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE Invoke(HRESULT, ICoreWebView2Environment *) override {
            called = true;
            return S_OK;
        }
    } handler;
    const HRESULT result =
        StartWebView2Environment(choice.folder, root / "data", nullptr, &handler);
    // The failure has to arrive as the return value alone. A completion call as well would report
    // the same start twice.
    EXPECT_TRUE(FAILED(result));
    EXPECT_FALSE(handler.called);
}

TEST_F(TFakeRuntimeTest, AnUninstalledRegistrationLeavesTheSystemControl) {
    ASSERT_TRUE(Register(L"0.0.0.0", root / "Application"));
    const auto registrations = ReadWebView2Registrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(ChooseWebEngine(registrations).engine, TWebEngine::SystemWebBrowser);
}

} // namespace
