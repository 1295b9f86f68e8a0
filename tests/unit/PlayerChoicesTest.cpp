// The player's choices without a display: when the game is silenced, the tray's tooltip and the
// account's caption; the settings file (read leniently, written whole); the screenshots' folder,
// names and saving, with a full or read-only folder.

#include "game/GameChoices.h"
#include "platform/Settings.h"
#include "platform/web/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#ifndef _WIN32
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#endif

namespace {

namespace fs = std::filesystem;

// Owns a folder with a random name for one test and removes it with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        FPath = (fs::temp_directory_path() /
                 ("tarvessa-choices-" + std::to_string(std::random_device{}())))
                    .string();
        fs::create_directories(FPath);
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write permission away, and without it the entries inside could
        // not be deleted.
        fs::permissions(FPath, fs::perms::owner_all, ec);
        for (const auto &e : fs::recursive_directory_iterator(FPath, ec))
            fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::remove_all(FPath, ec);
    }
    const std::string &Path() const { return FPath; }

private:
    std::string FPath;
};

// Read in binary so that line ends are compared as written; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts direct entries of whatever kind, partial files and links included. A folder that cannot
// be read counts as 0.
int FilesIn(const std::string &folder) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

// Muting silences everywhere, while the other choice needs the tray as well: silenced = muted ||
// (whileHidden && inTray).
TEST(PageSilenced, MutedOrHiddenWithTheChoice) {
    const struct {
        const char *name;
        bool muted, whileHidden, inTray, silenced;
    } rows[] = {
        {"audible", false, false, false, false},
        {"in the tray without the choice", false, false, true, false},
        {"the choice while shown", false, true, false, false},
        {"the choice in the tray", false, true, true, true},
        {"muted", true, false, false, true},
        {"muted in the tray", true, true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PageSilenced(row.muted, row.whileHidden, row.inTray), row.silenced);
    }
}

// The first account carries no number, so a player with one account sees the bare title. The
// channel selects the script of the mute note: 83 gives the simplified form, 974 the traditional
// one.
TEST(GameTrayHint, AccountAndMuteShow) {
    const struct {
        int account;
        bool silenced;
        int channel;
        const char *hint;
    } rows[] = {
        {1, false, 83, "Tarvo"},
        {1, true, 83, "Tarvo (已静音)"},
        {2, false, 83, "Tarvo [2]"},
        {4, true, 974, "Tarvo [4] (已靜音)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hint);
        EXPECT_EQ(GameTrayHint("Tarvo", row.account, row.silenced, row.channel), row.hint);
    }
    EXPECT_EQ(AccountCaption("Tarvo", 1), "Tarvo");
}

TEST(Settings, ParsedLeniently) {
    // A line is split at its first '=', so "a=b=c" gives the value "b=c". Blanks around key and
    // value and the CR go, those inside a value stay, and the last line needs no line end. Lines
    // without '=' or without a key are skipped.
    const struct {
        const char *name;
        const char *text;
        TSettingsMap parsed;
    } rows[] = {
        {"empty", "", {}},
        {"one", "sound.muted=1\n", {{"sound.muted", "1"}}},
        {"blanks and CR", "  a = x y \r\nb=2", {{"a", "x y"}, {"b", "2"}}},
        {"comments and junk", "# c\nnoequals\n=novalue\n\x01\x02\n", {}},
        {"later wins", "a=1\na=0\n", {{"a", "0"}}},
        {"value with =", "a=b=c", {{"a", "b=c"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseSettings(row.text), row.parsed);
    }
    // Entries are written in key order. One with a line break in its key or value is left out,
    // since it would be read back as two lines.
    EXPECT_EQ(SettingsText({{"b", "2"}, {"a", "1"}, {"bad\nkey", "x"}, {"k", "v\nw"}}),
              "a=1\nb=2\n");
}

TEST(Settings, KeptAcrossLoadsAndPrivate) {
    TempFolder t;
    const std::string file = t.Path() + "/ch83/settings.ini";
    {
        TSettingsFile s(file);
        // Neither the file nor its folder exists yet; loading then leaves the defaults in force,
        // and the first save makes both.
        s.Load();
        EXPECT_FALSE(s.Bool(kMutedSetting, false));
        EXPECT_TRUE(s.SetBool(kMutedSetting, true));
        EXPECT_TRUE(s.SetBool(kMuteWhileHiddenSetting, false));
    }
    TSettingsFile again(file);
    again.Load();
    // Each default is the opposite of the stored value, so a setting that was not read back would
    // fail here.
    EXPECT_TRUE(again.Bool(kMutedSetting, false));
    EXPECT_FALSE(again.Bool(kMuteWhileHiddenSetting, true));
    EXPECT_EQ(ReadAll(file), "sound.mute-while-hidden=0\nsound.muted=1\n");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Read and write for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    EXPECT_EQ(FilesIn(t.Path() + "/ch83"), 1); // no partial file left
}

TEST(Settings, ADamagedFileGivesTheDefaults) {
    TempFolder t;
    const std::string file = t.Path() + "/settings.ini";
    std::ofstream(file) << "sound.muted=perhaps\n\xff\xfe garbage";
    TSettingsFile s(file);
    s.Load();
    // "perhaps" is no valid choice, so the caller's default decides; asking with both defaults
    // shows that no fixed value is returned.
    EXPECT_FALSE(s.Bool(kMutedSetting, false));
    EXPECT_TRUE(s.Bool(kMutedSetting, true));
}

TEST(Settings, AFolderThatCannotBeWrittenKeepsTheChoiceForTheRun) {
    // A file where the folder should be fails for every user, root too.
    TempFolder t;
    std::ofstream(t.Path() + "/ch83") << "x";
    TSettingsFile s(t.Path() + "/ch83/settings.ini");
    // The result tells whether the choice reached the disk. The value is kept in memory
    // regardless, as the read below with the opposite default shows.
    EXPECT_FALSE(s.SetBool(kMutedSetting, true));
    EXPECT_FALSE(s.LastError().empty());
    EXPECT_TRUE(s.Bool(kMutedSetting, false));
}

TEST(Screenshots, FolderInThePicturesFolder) {
    const struct {
        const char *name;
        std::optional<std::string> pictures;
        const char *folder;
    } rows[] = {
        {"named", "/home/p/Bilder", "/home/p/Bilder/Tarvessa"},
        {"trailing slash", "/home/p/Bilder/", "/home/p/Bilder/Tarvessa"},
        {"none", std::nullopt, "/home/p/Pictures/Tarvessa"},
        {"empty", "", "/home/p/Pictures/Tarvessa"},
        {"the home folder itself", "/home/p/", "/home/p/Pictures/Tarvessa"},
    };
    // A pictures folder that is missing, empty or the home folder itself falls back to Pictures in
    // home, so screenshots do not land loose among the player's own files.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScreenshotsFolder(row.pictures, "/home/p"), row.folder);
    }
    // The separator is an argument, which lets the Windows form be checked on any system.
    EXPECT_EQ(ScreenshotsFolder(std::string("C:\\Users\\p\\Pictures"), "C:\\Users\\p", '\\'),
              "C:\\Users\\p\\Pictures\\Tarvessa");
}

TEST(Screenshots, NamedByDateAndTime) {
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 stand for January 2027. The time is
    // written with dashes because Windows allows no colon in a file name.
    std::tm t{};
    t.tm_year = 127;
    t.tm_mon = 0;
    t.tm_mday = 3;
    t.tm_hour = 8;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(ScreenshotName(t), "Tarvessa 2027-01-03 08-05-09.png");
}

TEST(Screenshots, SavedWholeUnderAFreeName) {
    TempFolder t;
    const std::string folder = t.Path() + "/Pictures/Tarvessa";
    const auto first = SaveScreenshot(folder, "a.png", "one");
    const auto second = SaveScreenshot(folder, "a.png", "two");
    EXPECT_EQ(first.File, (fs::path(folder) / "a.png").string());
    EXPECT_EQ(second.File, (fs::path(folder) / "a (1).png").string());
    EXPECT_EQ(ReadAll(first.File), "one");
    EXPECT_EQ(ReadAll(second.File), "two");
    // Two entries for two pictures: no partial file stayed behind.
    EXPECT_EQ(FilesIn(folder), 2);
    // An empty picture is refused with a reason, and no empty file is left in the folder.
    const auto none = SaveScreenshot(folder, "b.png", "");
    EXPECT_TRUE(none.File.empty());
    EXPECT_FALSE(none.Error.empty());
    EXPECT_EQ(FilesIn(folder), 2);
}

TEST(Screenshots, AFolderThatCannotTakeThePictureGivesAReason) {
    TempFolder t;
    const std::string folder = t.Path() + "/shots";
    fs::create_directories(folder);
#ifndef _WIN32
    fs::create_symlink("/dev/full", folder + "/x.png.part");
#else
    std::ofstream(folder + "/x.png.part") << "someone else's";
#endif
    // A partial file of that name is someone else's (here a link to a device that is always
    // full): it is never written through, the picture takes the next free name.
    EXPECT_EQ(SaveScreenshot(folder, "x.png", "png").File,
              (fs::path(folder) / "x (1).png").string());
#ifndef _WIN32
    // Root is not held back by permission bits, so the save would succeed and the check would
    // fail.
    if (geteuid() != 0) {
        // Read and search rights remain, so names can still be looked up; creating a file is what
        // fails.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const auto r = SaveScreenshot(folder, "y.png", "png");
        EXPECT_TRUE(r.File.empty());
        // Leaves out the first letter so that either capitalisation of the system's message
        // matches.
        EXPECT_NE(r.Error.find("ermission"), std::string::npos) << r.Error;
    }
#endif
    // A folder that cannot be made (a file is in the way).
    std::ofstream(t.Path() + "/file") << "x";
    // The parent is a regular file, so no folder can be made below it, whoever runs the test.
    const auto r = SaveScreenshot(t.Path() + "/file/shots", "z.png", "png");
    EXPECT_TRUE(r.File.empty());
    EXPECT_FALSE(r.Error.empty());
    // A failed save offers no button to open the folder, and its text names the folder that was
    // tried.
    const TScreenshotNotice n = ScreenshotNotice(r, t.Path() + "/file/shots");
    EXPECT_TRUE(n.OpenFolder.empty());
    EXPECT_NE(n.Text.find("截图未能保存到 " + t.Path() + "/file/shots："), std::string::npos);
    const TScreenshotNotice ok = ScreenshotNotice({"/p/a.png", {}}, "/p");
    EXPECT_EQ(ok.Text, "截图已保存到 /p/a.png");
    EXPECT_EQ(ok.OpenFolder, "打开文件夹");
}

} // namespace
