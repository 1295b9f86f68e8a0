// The launcher's desktop shortcut: what it is called and whether the program already lies in
// the desktop folder, for Linux paths and Windows paths alike (the same rules run on both).

#include "launcher/Shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ShortcutRulesTest, LinkNameAndProgramFolderFromTheProgramPath) {
    struct Row {
        const char *name;
        std::string path, link, folder;
    };
    // These 80 characters take 240 bytes. The expected link keeps 79 of them, 237 bytes, so here
    // the limit in bytes applies and not the one of 200 characters, and the cut falls between two
    // characters.
    const std::string han80 = [] {
        std::string s;
        for (int i = 0; i < 80; ++i)
            s += "\xE5\xA1\x94"; // 塔, three bytes
        return s;
    }();
    // An extension is cut only if the last four characters are a dot and three others without a
    // dot, and something stands before them. Launcher.exe loses four characters; v1.2.3 ends in
    // .2.3, but its second dot keeps the name whole, and .exe alone would leave nothing.
    const std::vector<Row> rows = {
        {"three-letter extension is cut", "/opt/games/Launcher.exe", "Launcher", "/opt/games"},
        {"Linux name kept whole", "/usr/bin/tarvessa-launcher", "tarvessa-launcher", "/usr/bin"},
        {"longer extension kept", "/g/tarvessa.x86_64", "tarvessa.x86_64", "/g"},
        {"four letters without a dot kept", "/g/abcd", "abcd", "/g"},
        {"nothing but an extension kept", "/g/.exe", ".exe", "/g"},
        {"dots inside the last four kept", "/g/v1.2.3", "v1.2.3", "/g"},
        {"non-ASCII", "/g/\xE5\xA1\x94\xE7\xBB\xB4\xE8\x90\xA8.bin",
         "\xE5\xA1\x94\xE7\xBB\xB4\xE8\x90\xA8", "/g"},
        {"spaces and quotes", "/home/p/My \"Games\"/Tar vessa", "Tar vessa",
         "/home/p/My \"Games\""},
        {"program in the root folder", "/tarvessa", "tarvessa", "/"},
        {"at most 200 characters", "/g/" + std::string(250, 'a'), std::string(200, 'a'), "/g"},
        {"never past the file name limit, never inside a character", "/g/" + han80 + ".exe",
         han80.substr(0, 79 * 3), "/g"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        TShortcutNames n = ShortcutNames(row.path, TPathStyle::Posix);
        EXPECT_EQ(n.LinkName, row.link);
        // For a program in the root the folder is "/" and not an empty text.
        EXPECT_EQ(n.ProgramFolder, row.folder);
    }
}

TEST(ShortcutRulesTest, SameFolderCountsLetterCase) {
    struct Row {
        const char *name;
        const char *a, *b;
        bool same;
    };
    // The last two rows begin with the whole desktop path, so a comparison that stopped at the
    // shorter text would call them equal. Letter case counts here, unlike in the Windows rows
    // further down.
    const std::vector<Row> rows = {
        {"equal", "/home/p/Desktop", "/home/p/Desktop", true},
        {"trailing slash", "/home/p/Desktop/", "/home/p/Desktop", true},
        {"doubled slash and dot", "/home//p/./Desktop", "/home/p/Desktop", true},
        {"letter case differs", "/home/p/desktop", "/home/p/Desktop", false},
        {"a sub-folder", "/home/p/Desktop/games", "/home/p/Desktop", false},
        {"a longer name", "/home/p/Desktop2", "/home/p/Desktop", false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(SameFolder(rows[i].a, rows[i].b, TPathStyle::Posix), rows[i].same);
    }
}

TEST(ShortcutRulesTest, WindowsPathsTakeBackslashesAndIgnoreLetterCase) {
    struct Row {
        const char *name;
        std::string path, link, folder;
    };
    // The root of a drive keeps its backslash because D: alone means the current folder of that
    // drive. A share keeps both leading backslashes, without which it would be an ordinary path.
    const std::vector<Row> names = {
        {"backslashes", "C:\\Games\\Tarvessa\\Launcher.exe", "Launcher", "C:\\Games\\Tarvessa"},
        {"mixed separators", "C:\\Games/Tar vessa.exe", "Tar vessa", "C:\\Games"},
        {"drive root keeps its backslash", "D:\\Launcher.exe", "Launcher", "D:\\"},
        {"a share", "\\\\host\\games\\Launcher.exe", "Launcher", "\\\\host\\games"},
    };
    for (const Row &row : names) {
        SCOPED_TRACE(row.name);
        TShortcutNames n = ShortcutNames(row.path, TPathStyle::Windows);
        EXPECT_EQ(n.LinkName, row.link);
        EXPECT_EQ(n.ProgramFolder, row.folder);
    }
    struct Same {
        const char *name;
        const char *a, *b;
        bool same;
    };
    // In the third row the single dot is dropped and x\.. cancels out, which leaves
    // C:\Users\p\Desktop on both sides. The non-ASCII row differs only in the case of its drive
    // letter; the bytes of the name are the same.
    const std::vector<Same> folders = {
        {"letter case and drive case", "c:\\users\\p\\desktop", "C:\\Users\\P\\Desktop", true},
        {"slashes and a trailing backslash", "C:/Users/p/Desktop\\", "C:\\Users\\p\\Desktop", true},
        {"dot and dot-dot parts", "C:\\Users\\p\\.\\x\\..\\Desktop", "C:\\Users\\p\\Desktop", true},
        {"another drive", "D:\\Users\\p\\Desktop", "C:\\Users\\p\\Desktop", false},
        {"a sub-folder", "C:\\Users\\p\\Desktop\\games", "C:\\Users\\p\\Desktop", false},
        {"a non-ASCII name", "C:\\\xE6\xA1\x8C\xE9\x9D\xA2", "c:\\\xE6\xA1\x8C\xE9\x9D\xA2", true},
    };
    for (const Same &row : folders) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SameFolder(row.a, row.b, TPathStyle::Windows), row.same);
    }
}

} // namespace
