// The launcher's desktop shortcut on Linux: the desktop-entry text, and the whole shortcut
// made in a temporary home (the name and folder rules, which Windows shares, are in
// ShortcutRulesTest.cpp), read back and started through GLib's own
// desktop-entry code.

#include "launcher/Shortcuts.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/LinuxShell.h"
#include "tests/fixtures/TempFolder.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Rules

TEST(DesktopEntryRulesTest, ExecArgumentQuotingAndValueEscapes) {
    // An argument passes through two layers: quoted is the text after the Exec quoting, stored is
    // that text after the general escapes for values, as it stands in the file.
    struct Row {
        const char *name;
        std::string argument, quoted, stored;
    };
    // One backslash in the path becomes two by the quoting, and each of those is doubled again, so
    // four stand in the file. A double quote gets one backslash first and ends up behind two. A
    // percent sign starts a field code in Exec, so the quoting doubles it and the second layer
    // leaves it alone.
    const std::vector<Row> rows = {
        {"plain", "/usr/bin/tarvessa", "\"/usr/bin/tarvessa\"", "\"/usr/bin/tarvessa\""},
        {"spaces", "/a b/c", "\"/a b/c\"", "\"/a b/c\""},
        {"double quote", "/a\"b", "\"/a\\\"b\"", "\"/a\\\\\"b\""},
        {"backtick and dollar", "/a`$b", "\"/a\\`\\$b\"", "\"/a\\\\`\\\\$b\""},
        {"backslash", "/a\\b", "\"/a\\\\b\"", "\"/a\\\\\\\\b\""},
        {"percent doubled", "/a%u%%", "\"/a%%u%%%%\"", "\"/a%%u%%%%\""},
        {"single quote, glob and shell characters stay", "/a'*?;&|<>~#()", "\"/a'*?;&|<>~#()\"",
         "\"/a'*?;&|<>~#()\""},
        {"non-ASCII", "/\xC3\x84ra", "\"/\xC3\x84ra\"", "\"/\xC3\x84ra\""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QuoteExecArgument(row.argument), row.quoted);
        // The order is fixed: whoever reads the entry undoes the value escapes first and the
        // quoting last.
        EXPECT_EQ(EscapeDesktopValue(QuoteExecArgument(row.argument)), row.stored);
    }
    // Blanks after the equals sign are skipped by readers of such files, so a leading space
    // survives only as \s.
    EXPECT_EQ(EscapeDesktopValue(" lead"), "\\slead");
    // A line break would start a new key of the entry's own choosing; such texts are refused.
    for (const char *bad : {"/a\nExec=/bin/evil", "/a\rb", "/a\tb", "/a\x7f", "/\xC3", "/\xFF"}) {
        SCOPED_TRACE(bad);
        // Besides control characters, broken UTF-8 is refused: \xC3 opens a two-byte character
        // that has no second byte here, and \xFF occurs in no UTF-8 text.
        EXPECT_FALSE(EscapeDesktopValue(bad));
        // One text that cannot be stored is enough to refuse the whole entry, though the other
        // fields are fine.
        EXPECT_FALSE(DesktopEntryText({bad, "n", "d", ""}));
    }
}

TEST(DesktopEntryRulesTest, DesktopFolderFromUserDirs) {
    struct Row {
        const char *name;
        std::string text, folder;
    };
    // A line that cannot be used is passed over as if it were not there, which leads back to
    // Desktop under the home folder. $HOME counts only at the end of the value or before a slash,
    // so $HOMEX/d is not taken for a path in the home folder.
    const std::vector<Row> rows = {
        {"no file: ~/Desktop", "", "/home/p/Desktop"},
        {"home-relative", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/home/p/Schreibtisch"},
        {"absolute, trailing slash", "XDG_DESKTOP_DIR=\"/data/desk/\"\n", "/data/desk"},
        {"home itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/p"},
        {"among others, comments and blanks",
         "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "  XDG_DESKTOP_DIR = \"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n",
         "/home/p/\xE6\xA1\x8C\xE9\x9D\xA2"},
        {"escaped quote and dollar", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\$c\"\n", "/home/p/a\"b$c"},
        {"relative path ignored", "XDG_DESKTOP_DIR=\"Desk\"\n", "/home/p/Desktop"},
        {"unquoted ignored", "XDG_DESKTOP_DIR=$HOME/Desk\n", "/home/p/Desktop"},
        {"$HOMEX is not $HOME", "XDG_DESKTOP_DIR=\"$HOMEX/d\"\n", "/home/p/Desktop"},
        {"last valid line wins", "XDG_DESKTOP_DIR=\"/one\"\nXDG_DESKTOP_DIR=\"/two\"\n", "/two"},
        {"commented out", "#XDG_DESKTOP_DIR=\"/one\"\n", "/home/p/Desktop"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The home folder is handed in, so the result does not depend on the HOME of whoever runs
        // the test.
        EXPECT_EQ(DesktopFolderFromUserDirs(rows[i].text, "/home/p"), rows[i].folder);
    }
}

// ---------------------------------------------------------------------------------------------
// The whole shortcut in a temporary home

std::string ReadAll(const fs::path &p) {
    // A file that does not exist gives an empty text and no error. StartThroughGlib relies on this
    // while it waits for a marker that may not be there yet.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path &p, const std::string &text) {
    // The stream does not create folders, so the parents have to exist first. An existing file is
    // overwritten.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The Linux shell with the program file a test chooses.
class TestShell final : public TLinuxShell {
public:
    explicit TestShell(std::string program)
        : TLinuxShell("tarvessa-launcher"), FProgram(std::move(program)) {}
    std::string ModuleFileName() override { return FProgram; }

private:
    std::string FProgram;
};

// Takes away root's licence to write where the permissions say no, for this thread.
class ScopedNoDacOverride {
public:
    ScopedNoDacOverride() {
        // The header's pid of 0 means the calling thread. Version 3 describes the capabilities in
        // two halves of 32 bits, hence the arrays of two.
        if (syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        // Only the effective set is reduced. The permitted set keeps both bits, and that is what
        // lets the destructor raise them again. Both capabilities have numbers below 32, so they
        // lie in the first half.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FChanged = syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    // Restores only after a successful change. If capget had failed, FSaved would still be all
    // zeros, and setting it would take away every capability.
    ~ScopedNoDacOverride() {
        if (FChanged)
            syscall(SYS_capset, &FHeader, FSaved);
    }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FChanged = false;
};

class ShortcutHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TempFolder("shortcut").Release();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        // The system's data folders, where installed packages keep their menu entries: none
        // here unless a test puts one there.
        setenv("XDG_DATA_DIRS", (home / "system").c_str(), 1);
        marker = home / "launched.txt";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(home / "Desktop", fs::perms::owner_all, ec);
        fs::remove_all(home, ec);
    }

    // A program file at the path (relative to home) that writes down how it was started.
    fs::path MakeProgram(const std::string &relative) {
        fs::path p = home / relative;
        // The script writes its own path and its argument count on two lines, so a start without
        // arguments leaves the path and 0. TARVESSA_MARKER comes from the launch context in
        // StartThroughGlib.
        WriteAll(p, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > \"$TARVESSA_MARKER\"\n");
        // Without the execute permission neither GLib nor the system would start the script.
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

    // Reads the entry with GLib's key-file parser, checks its texts, and returns the command
    // line its Exec key stands for, undone the way the desktop-entry rules say: general
    // escapes, then %% to %, then the quoting.
    std::vector<std::string> ReadEntry(const fs::path &entry, const std::string &name) {
        GKeyFile *kf = g_key_file_new();
        GError *err = nullptr;
        bool loaded = g_key_file_load_from_file(kf, entry.c_str(), G_KEY_FILE_NONE, &err);
        EXPECT_TRUE(loaded) << (err ? err->message : "");
        g_clear_error(&err);
        auto text = [&](const char *key) {
            gchar *v = g_key_file_get_string(kf, "Desktop Entry", key, nullptr);
            std::string s = v ? v : "";
            g_free(v);
            return s;
        };
        EXPECT_EQ(text("Type"), "Application");
        EXPECT_EQ(text("Name"), name);
        EXPECT_EQ(text("Comment"), "Tarvessa");
        EXPECT_EQ(fs::path(text("Icon")), home / "data/tarvessa-launcher/icon.png");
        EXPECT_EQ(ReadAll(text("Icon")).substr(1, 3), "PNG");
        // What menus look for before they list the entry.
        tryExec = text("TryExec");
        std::string exec = text("Exec"), expanded;
        g_key_file_unref(kf);
        for (std::size_t i = 0; i < exec.size(); ++i) {
            expanded += exec[i];
            if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
                ++i;
        }
        std::vector<std::string> args;
        gchar **argv = nullptr;
        EXPECT_TRUE(g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) << exec;
        for (gchar **a = argv; a && *a; ++a)
            args.push_back(*a);
        g_strfreev(argv);
        return args;
    }

    // Starts the entry through GLib's desktop-entry launcher and returns what the started
    // program saw: its own path and its argument count.
    std::string StartThroughGlib(const fs::path &entry, const std::string &name) {
        // Gives null when GLib refuses the entry, for example because the program it names cannot
        // be found.
        GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(entry.c_str());
        if (!info) {
            ADD_FAILURE() << "GLib does not accept " << entry << ":\n" << ReadAll(entry);
            return {};
        }
        EXPECT_EQ(g_app_info_get_name(G_APP_INFO(info)), name);
        // A marker left by an earlier start would end the wait at once with old text.
        fs::remove(marker);
        GError *err = nullptr;
        GAppLaunchContext *ctx = g_app_launch_context_new();
        // The variable is set for the started program only; the environment of the test itself
        // stays as it is.
        g_app_launch_context_setenv(ctx, "TARVESSA_MARKER", marker.c_str());
        EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, ctx, &err))
            << (err ? err->message : "");
        g_clear_error(&err);
        g_object_unref(ctx);
        g_object_unref(info);
        // The launch returns before the program has finished, so its output is waited for, ten
        // seconds at most. The steady clock is not moved by changes of the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The second line end is the last byte the script writes. Stopping as soon as the file
        // exists could read half a path.
        auto complete = [&] {
            const std::string seen = ReadAll(marker);
            return std::count(seen.begin(), seen.end(), '\n') >= 2;
        };
        while (!complete() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // After a timeout this is whatever was written so far, often nothing, and the caller's
        // comparison fails on it.
        return ReadAll(marker);
    }

    // The entry is read back, and, where GLib takes it, started for real.
    void CheckEntry(const fs::path &entry, const std::string &name, const fs::path &program) {
        EXPECT_EQ(ReadEntry(entry, name), std::vector<std::string>{program.string()});
        EXPECT_EQ(tryExec, program.string());
        // GLib 2.74 looks for the program before it undoes %%, so it refuses a program path
        // with a % in it, though the entry is written by the rules; other desktops take it.
        if (program.string().find('%') == std::string::npos) {
            EXPECT_EQ(StartThroughGlib(entry, name), program.string() + "\n0\n");
        }
    }

    // Every file under home that the test did not put there itself.
    std::vector<std::string> WrittenFiles(const fs::path &program) {
        std::vector<std::string> out;
        for (auto &e : fs::recursive_directory_iterator(home))
            if (!e.is_directory() && e.path() != program && e.path() != marker &&
                e.path().filename() != "user-dirs.dirs")
                out.push_back(fs::relative(e.path(), home).string());
        // The order in which a folder is listed is not fixed, so both sides of the comparison are
        // sorted.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path home;
    fs::path marker;
    std::string tryExec; // the last entry ReadEntry read
};

struct HomeCase {
    const char *name;
    std::string program;  // relative to home
    std::string userDirs; // user-dirs.dirs text; empty for none
    std::string desktop;  // the desktop folder, relative to home; empty: do not create it
    bool readOnlyDesktop;
    bool onDesktop; // a desktop shortcut is expected
    bool inMenu;    // a menu entry is expected
    std::string link;
};

TEST_F(ShortcutHomeTest, DesktopShortcutAndMenuEntryStartExactlyTheProgram) {
    // Nearly every special character of the shell, the Exec quoting and the key file is in this
    // path. The \n in it is a backslash and the letter n, not a line break.
    const std::string odd =
        "Spiele \"\xC3\x84ra\" $HOME `x` 'y' \\n \xE5\xA1\x94/tarvessa launcher";
    const std::vector<HomeCase> rows = {
        {"plain path", "games/tarvessa-launcher", "", "Desktop", false, true, true,
         "tarvessa-launcher"},
        {"spaces, quotes, $, backslash and non-ASCII", odd, "", "Desktop", false, true, true,
         "tarvessa launcher"},
        {"a percent sign", "100% Spiele/tarvessa %u", "", "Desktop", false, true, true,
         "tarvessa %u"},
        {"three-letter extension", "games/Launcher.exe", "", "Desktop", false, true, true,
         "Launcher"},
        {"program in the desktop folder", "Desktop/tarvessa-launcher", "", "Desktop", false, false,
         false, ""},
        {"folder differing only in case", "desktop/tarvessa-launcher", "", "Desktop", false, true,
         true, "tarvessa-launcher"},
        {"desktop named by user-dirs", "games/tarvessa-launcher",
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", false, true, true,
         "tarvessa-launcher"},
        {"program in the user-dirs desktop", "Schreibtisch/tarvessa-launcher",
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", false, false, false, ""},
        {"no desktop folder", "games/tarvessa-launcher", "", "", false, false, true,
         "tarvessa-launcher"},
        {"read-only desktop folder", "games/tarvessa-launcher", "", "Desktop", true, false, true,
         "tarvessa-launcher"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HomeCase &row = rows[i];
        SCOPED_TRACE(row.name);
        // The fixture was set up once before the test body. Each row swaps it for a fresh home, or
        // the files of one row would be counted in the next.
        TearDown();
        SetUp();
        const fs::path program = MakeProgram(row.program);
        if (!row.userDirs.empty())
            WriteAll(home / "config/user-dirs.dirs", row.userDirs);
        if (!row.desktop.empty())
            fs::create_directories(home / row.desktop);
        TestShell shell(program.string());
        {
            // The reduced rights end with this block, before the files are checked. It is a
            // pointer because only the read-only row needs the object.
            std::unique_ptr<ScopedNoDacOverride> noOverride;
            if (row.readOnlyDesktop) {
                // The folder can still be listed and entered, but no file can be made in it. The
                // permissions are changed first and the capabilities dropped after that.
                fs::permissions(home / row.desktop, fs::perms::owner_read | fs::perms::owner_exec);
                noOverride = std::make_unique<ScopedNoDacOverride>();
                const fs::path probe = home / row.desktop / "probe";
                // Tries whether the folder really refuses new files. Where it does not, the row
                // fails with a message of its own and not with a puzzling list of files.
                int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd >= 0) {
                    close(fd);
                    unlink(probe.c_str());
                    ADD_FAILURE() << "cannot make the desktop folder read-only here";
                    continue;
                }
            }
            MakeShortcuts(shell, "\x89PNG\r\n\x1a\n-test-icon");
        }

        std::vector<std::string> expected;
        // The icon is expected as soon as one entry refers to it. A program that already lies in
        // the desktop folder gets no entry at all, and so no icon either.
        if (row.inMenu || row.onDesktop)
            expected.push_back("data/tarvessa-launcher/icon.png");
        if (row.inMenu)
            expected.push_back("data/applications/" + row.link + ".desktop");
        if (row.onDesktop)
            expected.push_back(row.desktop + "/" + row.link + ".desktop");
        std::sort(expected.begin(), expected.end());
        // Nothing else anywhere: no temporary files, no desktop folder made, no autostart.
        EXPECT_EQ(WrittenFiles(program), expected);
        if (row.desktop.empty()) {
            // WrittenFiles lists no folders, so an empty desktop folder would go unnoticed there
            // and is looked for separately.
            EXPECT_FALSE(fs::exists(home / "Desktop"));
        }

        if (row.onDesktop) {
            const fs::path entry = home / row.desktop / (row.link + ".desktop");
            CheckEntry(entry, row.link, program);
            EXPECT_TRUE((fs::status(entry).permissions() & fs::perms::owner_exec) !=
                        fs::perms::none)
                << "desktops start only executable launchers from the desktop folder";
        }
        if (row.inMenu) {
            const fs::path entry = home / "data/applications" / (row.link + ".desktop");
            CheckEntry(entry, row.link, program);
        }
    }
}

TEST_F(ShortcutHomeTest, EveryStartRewritesTheSameFilesInPlace) {
    const fs::path program = MakeProgram("games/tarvessa-launcher");
    fs::create_directories(home / "Desktop");
    TestShell shell(program.string());
    MakeShortcuts(shell, "\x89PNG-one");
    const fs::path entry = home / "Desktop/tarvessa-launcher.desktop";
    const std::string first = ReadAll(entry);
    // Later comparisons use this text as the model; were it empty, missing files would match it
    // too.
    ASSERT_FALSE(first.empty());

    // The player spoilt the shortcut and deleted the menu entry: both come back whole.
    WriteAll(entry, "[Desktop Entry]\nExec=/bin/false\n");
    fs::remove(home / "data/applications/tarvessa-launcher.desktop");
    MakeShortcuts(shell, "\x89PNG-two");
    // The icon has changed but the entry has not, since it names the icon by its path.
    EXPECT_EQ(ReadAll(entry), first);
    // The menu entry and the desktop shortcut hold the same text, so one model serves both.
    EXPECT_EQ(ReadAll(home / "data/applications/tarvessa-launcher.desktop"), first);
    EXPECT_EQ(ReadAll(home / "data/tarvessa-launcher/icon.png"), "\x89PNG-two");
    EXPECT_EQ(WrittenFiles(program),
              (std::vector<std::string>{"Desktop/tarvessa-launcher.desktop",
                                        "data/applications/tarvessa-launcher.desktop",
                                        "data/tarvessa-launcher/icon.png"}));
    // A renamed shortcut stays, and the original name is written beside it.
    fs::rename(entry, home / "Desktop/Mein Spiel.desktop");
    MakeShortcuts(shell, "\x89PNG-two");
    EXPECT_TRUE(fs::exists(home / "Desktop/Mein Spiel.desktop"));
    EXPECT_EQ(ReadAll(entry), first);
}

TEST_F(ShortcutHomeTest, PathsLongerThanOldFixedBuffersWork) {
    // The loop stops after sixteen folders of 39 characters each, at 629 characters, and the
    // program's name comes on top. Every single part stays below the usual limit of 255 bytes for
    // a file name.
    std::string deep = "games";
    while (deep.size() < 600)
        deep += "/a-rather-long-folder-name-for-the-game";
    const std::string name(230, 'T');
    const fs::path program = MakeProgram(deep + "/" + name);
    fs::create_directories(home / "Desktop");
    TestShell shell(program.string());
    MakeShortcuts(shell, "\x89PNG");
    // The name of 230 letters is cut to 200 for the shortcut, while the command inside must keep
    // the full path.
    const fs::path entry = home / "Desktop" / (std::string(200, 'T') + ".desktop");
    ASSERT_TRUE(fs::exists(entry));
    CheckEntry(entry, std::string(200, 'T'), program);
}

} // namespace

namespace {

// Where the package's own menu entry is installed, the program writes none of its own that
// would hide it, and takes away the one an earlier start wrote; the desktop shortcut is
// written as always. Entries it does write vanish from menus once the program is gone.
TEST_F(ShortcutHomeTest, NoMenuEntryOverTheInstalledOneAndNoneOutlivesTheProgram) {
    const fs::path program = MakeProgram("games/tarvessa-launcher");
    fs::create_directories(home / "Desktop");
    TestShell shell(program.string());
    const fs::path mine = home / "data/applications/tarvessa-launcher.desktop";

    // Not installed: the program makes its own menu entry, and GLib lists it while the
    // program is there.
    MakeShortcuts(shell, "\x89PNG");
    const std::string written = ReadAll(mine);
    ASSERT_FALSE(written.empty());
    GDesktopAppInfo *info = g_desktop_app_info_new_from_filename(mine.c_str());
    EXPECT_NE(info, nullptr);
    if (info)
        g_object_unref(info);

    struct Row {
        const char *name;
        std::string before; // the user's menu entry before the start; empty for none
        bool stays;
    };
    // The same entry as earlier versions wrote it, without its TryExec line.
    std::string older = written;
    const std::size_t tryExecLine = older.find("TryExec=");
    ASSERT_NE(tryExecLine, std::string::npos);
    older.erase(tryExecLine, older.find('\n', tryExecLine) + 1 - tryExecLine);
    const std::string changed = written + "NoDisplay=true\n";
    const std::vector<Row> rows = {
        {"none before", "", false},
        {"this version's, from an earlier start", written, false},
        {"an earlier version's, without TryExec", older, false},
        {"one the player changed", changed, true},
    };
    const fs::path installed = home / "system/applications/tarvessa-launcher.desktop";
    WriteAll(installed, "[Desktop Entry]\nType=Application\nName=Tarvessa\nExec=x\n");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(mine);
        fs::remove(home / "Desktop/tarvessa-launcher.desktop");
        if (!row.before.empty())
            WriteAll(mine, row.before);
        MakeShortcuts(shell, "\x89PNG");
        EXPECT_EQ(fs::exists(mine), row.stays);
        if (row.stays) {
            EXPECT_EQ(ReadAll(mine), row.before);
        }
        EXPECT_EQ(ReadAll(home / "Desktop/tarvessa-launcher.desktop"), written);
    }

    // An installed entry of another name (another channel's package) hides nothing of ours.
    fs::rename(installed, home / "system/applications/tarvessa-launcher-ch17.desktop");
    fs::remove(mine);
    MakeShortcuts(shell, "\x89PNG");
    EXPECT_EQ(ReadAll(mine), written);

    // The program goes (a package purged, a folder deleted): GLib no longer takes either
    // entry, so neither shows in a menu or starts a program that is not there.
    fs::remove(program);
    for (const fs::path &entry : {mine, home / "Desktop/tarvessa-launcher.desktop"}) {
        SCOPED_TRACE(entry.string());
        ASSERT_TRUE(fs::exists(entry));
        GDesktopAppInfo *gone = g_desktop_app_info_new_from_filename(entry.c_str());
        EXPECT_EQ(gone, nullptr);
        if (gone)
            g_object_unref(gone);
    }
}

TEST(DesktopEntryRulesTest, SystemDataFolders) {
    struct Row {
        const char *name;
        const char *value; // nullptr: unset
        std::vector<std::string> dirs;
    };
    const std::vector<Row> rows = {
        {"unset", nullptr, {"/usr/local/share", "/usr/share"}},
        {"empty", "", {"/usr/local/share", "/usr/share"}},
        {"trailing slashes, relative and empty entries dropped",
         "/opt/share/::relative/share:/usr/share//",
         {"/opt/share", "/usr/share"}},
    };
    const char *saved = std::getenv("XDG_DATA_DIRS");
    const std::string keep = saved ? saved : "";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.value)
            setenv("XDG_DATA_DIRS", row.value, 1);
        else
            unsetenv("XDG_DATA_DIRS");
        EXPECT_EQ(XdgDataDirs(), row.dirs);
    }
    if (saved)
        setenv("XDG_DATA_DIRS", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_DIRS");
}

} // namespace
