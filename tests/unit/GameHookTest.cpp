// The game window's commands without a display: the application hook as a table of key
// messages, with a desktop stand-in that answers dialog processing and a scripted engine that
// records what reaches its accelerator translation; the menus, the tray icon and the exit
// confirmation.

#include "cleaner/CleanCache.h"
#include "game/GameForm.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/OsFiles.h"
#include "platform/Shell.h"
#include "tests/fixtures/FakeWebEngine.h"
#include "tests/unit/FakeBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Box = FakeBackend::Box;

// The application with the cleaner and the game window, as start-up makes them.
struct GameRig {
    // Desktop and Engine are declared before App, so they are destroyed after it; the application
    // and its forms hold pointers to both.
    FakeBackend Desktop;
    FakeWebEngine Engine;
    std::unique_ptr<TApplication> App;

    GameRig() {
        // A modal dialog's loop: the player closes the dialog at once.
        Desktop.OnRunLoop = [] {
            // Hiding the cleaner is what ends its modal state. Without this, a test that opens it
            // would not get the command back in the state it checks.
            if (Form3)
                Form3->Hide();
        };
        // The address that StartGame opens and that a reload is expected to navigate to again.
        Engine.Location = "http://game.example/play?server=1";
        Engine.OffersActiveObject = true;
        // The backend goes in before the application and forms are made, and the destructor
        // removes it only after they are gone.
        SetBackend(&Desktop);
        App = std::make_unique<TApplication>();
        Application->CreateForm(Form3);
        Application->CreateForm(Form2);
        Form2->WebBrowser1->SetEngine(&Engine);
        // Forget whatever set-up navigated to, so that tests which never call StartGame also count
        // from zero.
        Engine.Navigations.clear();
    }
    // Form2 and Form3 are globals that outlive the rig, so they are cleared after the application
    // goes; the next rig fills them again. Two rigs must not be alive at once, since they would
    // share these pointers and the backend.
    ~GameRig() {
        App.reset();
        Form2 = nullptr;
        Form3 = nullptr;
        SetBackend(nullptr);
    }
    // Opening the game navigates once. That entry is cleared, so any navigation a test finds
    // afterwards is a reload.
    void StartGame(int channel = 83) {
        Form2->Show();
        Form2->StartGameUrl(channel, Engine.Location);
        Engine.Navigations.clear();
    }
    // Calls the form's handler directly instead of going through Application->OnMessage, with the
    // browser's window as the target. The result is the handler's own flag: true means the key
    // goes no further.
    bool Hook(UINT message, WPARAM key) {
        MSG msg;
        msg.message = message;
        msg.wParam = key;
        msg.hwnd = Form2->WebBrowser1->Handle();
        bool handled = false;
        Form2->AEMessage(msg, handled);
        return handled;
    }
    // The cast relies on FakeBackend having made the peer, which holds while the rig's backend is
    // the one installed.
    FakePeer *PeerOfForm2() const { return static_cast<FakePeer *>(Form2->Peer()); }
};

// ---------------------------------------------------------------------------------------------
// The hook as a table of key messages.

struct HookRow {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    UINT message;
    WPARAM key;
    bool ctrl;
    bool gameOpened;
    bool windowShown; // before the key
    // What the desktop's dialog processing answers: 1 if it took the key, 0 if not. A key it did
    // not take is not translated, but F5, F8, F9 and F12 act either way.
    int dialogAnswer;
    // A busy engine gets no key to translate, though F5 still reloads.
    bool busy;
    // Expected:
    bool handled;
    bool dialogAsked;
    // Whether the key reached the engine's accelerator translation. Backspace, Left and Right do
    // not, even when the dialog took them. Enter does, but is still reported as not handled, so it
    // travels on.
    bool translated;
    int reloads;
    bool windowShownAfter;
    bool trayShownAfter;
};
// GoogleTest finds this by its name and argument types, and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const HookRow &row, std::ostream *os) {
    *os << row.name;
}

// Short names that keep the table's columns narrow. The key code of a letter is its capital in
// ASCII, so 0x4E is N.
constexpr UINT KD = WM_KEYDOWN;
constexpr WPARAM N = 0x4E;

// clang-format off
const HookRow kHookRows[] = {
    // name                      msg       key        ctrl   game   shown  dlg busy   handled asked  transl reload shown  tray
    {"CtrlN",                    KD,       N,         true,  true,  true,  1,  false, true,   false, false, 0,     true,  false},
    {"CtrlShiftN",               KD,       N,         true,  true,  true,  1,  false, true,   false, false, 0,     true,  false},
    {"NWithoutCtrl",             KD,       N,         false, true,  true,  1,  false, true,   true,  true,  0,     true,  false},
    {"CtrlNRelease",             WM_KEYUP, N,         true,  true,  true,  1,  false, false,  false, false, 0,     true,  false},
    {"LetterTakenByDialog",      KD,       'A',       false, true,  true,  1,  false, true,   true,  true,  0,     true,  false},
    {"LetterNotTaken",           KD,       'A',       false, true,  true,  0,  false, false,  true,  false, 0,     true,  false},
    {"LetterWhileBusy",          KD,       'A',       false, true,  true,  1,  true,  true,   true,  false, 0,     true,  false},
    {"EnterTaken",               KD,       VK_RETURN, false, true,  true,  1,  false, false,  true,  true,  0,     true,  false},
    {"EnterNotTaken",            KD,       VK_RETURN, false, true,  true,  0,  false, false,  true,  false, 0,     true,  false},
    {"F5",                       KD,       VK_F5,     false, true,  true,  1,  false, true,   true,  true,  1,     true,  false},
    {"F5NotTaken",               KD,       VK_F5,     false, true,  true,  0,  false, true,   true,  false, 1,     true,  false},
    {"F5WhileBusy",              KD,       VK_F5,     false, true,  true,  1,  true,  true,   true,  false, 1,     true,  false},
    {"F5Release",                WM_KEYUP, VK_F5,     false, true,  true,  1,  false, false,  false, false, 0,     true,  false},
    {"F9HidesTheWindow",         KD,       VK_F9,     false, true,  true,  0,  false, true,   true,  false, 0,     false, true},
    {"F9ShowsItAgain",           KD,       VK_F9,     false, true,  false, 0,  false, true,   true,  false, 0,     true,  false},
    {"F9WithoutAGame",           KD,       VK_F9,     false, false, true,  0,  false, false,  true,  false, 0,     true,  false},
    {"F9WithoutAGameTaken",      KD,       VK_F9,     false, false, true,  1,  false, true,   true,  true,  0,     true,  false},
    {"BackspaceNeverTranslated", KD,       VK_BACK,   false, true,  true,  1,  false, true,   true,  false, 0,     true,  false},
    {"LeftNeverTranslated",      KD,       VK_LEFT,   false, true,  true,  1,  false, true,   true,  false, 0,     true,  false},
    {"RightNeverTranslated",     KD,       VK_RIGHT,  false, true,  true,  1,  false, true,   true,  false, 0,     true,  false},
    {"UpTranslated",             KD,       VK_UP,     false, true,  true,  1,  false, true,   true,  true,  0,     true,  false},
    {"TabTranslated",            KD,       VK_TAB,    false, true,  true,  1,  false, true,   true,  true,  0,     true,  false},
    {"F8",                       KD,       VK_F8,     false, true,  true,  0,  false, true,   true,  false, 0,     true,  false},
    {"F12",                      KD,       VK_F12,    false, true,  true,  0,  false, true,   true,  false, 0,     true,  false},
    {"MouseMoveWithF5Value",     WM_MOUSEMOVE, VK_F5, false, true,  true,  1,  false, false,  false, false, 0,     true,  false},
};
// clang-format on

class GameHookTable : public testing::TestWithParam<HookRow> {};

TEST_P(GameHookTable, RoutesTheKey) {
    const HookRow &row = GetParam();
    GameRig rig;
    if (row.gameOpened)
        rig.StartGame();
    else
        Form2->Show();
    // Hidden directly and not by F9, so the tray icon is not showing when the key arrives. F9 must
    // bring the window back from this state too.
    if (!row.windowShown)
        Form2->Hide();
    // All conditions are set after the game has started and before the key, so they affect the key
    // alone.
    rig.Desktop.CtrlDown = row.ctrl;
    rig.Desktop.DialogAnswer = row.dialogAnswer;
    rig.Engine.IsBusy = row.busy;

    EXPECT_EQ(rig.Hook(row.message, row.key), row.handled);
    EXPECT_EQ(!rig.Desktop.DialogAsked.empty(), row.dialogAsked);
    // Keys settled before dialog processing, such as Ctrl+N and releases, leave the list empty,
    // and front() on an empty list is undefined.
    if (!rig.Desktop.DialogAsked.empty()) {
        EXPECT_EQ(rig.Desktop.DialogAsked.front(), Form2->WebBrowser1->Handle());
    }
    // Compares the whole list, so a key translated twice fails as surely as one not translated at
    // all.
    EXPECT_EQ(rig.Engine.Accelerators.Keys,
              row.translated ? std::vector<WPARAM>{row.key} : std::vector<WPARAM>{});
    EXPECT_EQ(int(rig.Engine.Navigations.size()), row.reloads);
    if (row.reloads) {
        EXPECT_EQ(rig.Engine.Navigations.back(), rig.Engine.Location);
    }
    EXPECT_EQ(Form2->Visible(), row.windowShownAfter);
    EXPECT_EQ(Form2->TrayIcon1->Visible(), row.trayShownAfter);
}

INSTANTIATE_TEST_SUITE_P(game, GameHookTable, testing::ValuesIn(kHookRows),
                         [](const testing::TestParamInfo<HookRow> &row) {
                             return std::string(row.param.name);
                         });

TEST(GameHook, RepeatedKeysActEachTime) {
    GameRig rig;
    rig.StartGame();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.Hook(WM_KEYDOWN, VK_F5));
    EXPECT_EQ(rig.Engine.Navigations.size(), 3u);
    EXPECT_EQ(rig.Engine.Accelerators.Keys, (std::vector<WPARAM>(3, VK_F5)));
    // Three presses hide, show and hide again, so the window ends up in the tray. An even number
    // would end visible and could not be told from a key that did nothing.
    rig.Hook(WM_KEYDOWN, VK_F9);
    rig.Hook(WM_KEYDOWN, VK_F9);
    rig.Hook(WM_KEYDOWN, VK_F9);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form2->TrayIcon1->Visible());
}

TEST(GameHook, TheTranslationIsAskedForUntilTheEngineOffersItThenKept) {
    GameRig rig;
    rig.StartGame();
    // Withdrawn only after the game has started, which shows that starting it does not already
    // fetch and keep the object.
    rig.Engine.OffersActiveObject = false;
    rig.Hook(WM_KEYDOWN, 'A');
    rig.Hook(WM_KEYDOWN, 'B');
    // A and B each ask and get nothing. C asks a third time and succeeds, and D uses the kept
    // object, so the count stops at 3 and only C and D are translated.
    EXPECT_EQ(rig.Engine.ActiveObjectAsked, 2);
    EXPECT_EQ(Form2->BrowserActiveObject, nullptr);
    rig.Engine.OffersActiveObject = true;
    rig.Hook(WM_KEYDOWN, 'C');
    rig.Hook(WM_KEYDOWN, 'D');
    EXPECT_EQ(rig.Engine.ActiveObjectAsked, 3);
    EXPECT_EQ(rig.Engine.Accelerators.Keys, (std::vector<WPARAM>{'C', 'D'}));
}

TEST(GameHook, WithoutATrayF9SendsTheWindowToTheTaskBar) {
    GameRig rig;
    rig.StartGame();
    rig.Desktop.TrayHost = false;
    EXPECT_TRUE(rig.Hook(WM_KEYDOWN, VK_F9));
    // Minimised is not hidden: the form stays visible and the tray icon stays away, since with no
    // tray there would be nothing to click to get the window back.
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form2->TrayIcon1->Visible());
    EXPECT_EQ(rig.PeerOfForm2()->Minimized, 1);
}

TEST(GameHook, StartingAGameInstallsTheHook) {
    GameRig rig;
    // Cleared before each of the two ways to start a game, so a hook found afterwards can only
    // have been set by that start.
    Application->OnMessage = nullptr;
    Form2->StartGameUrl(83, "http://game.example/");
    EXPECT_TRUE(Application->OnMessage);
    Application->OnMessage = nullptr;
    TWebRequest r;
    r.Url = "http://game.example/";
    Form2->StartGameRequest(83, r);
    EXPECT_TRUE(Application->OnMessage);
}

// ---------------------------------------------------------------------------------------------
// Menus, tray icon and exit.

TEST(GameCommands, MenusHaveTheirCaptionsAndShortcuts) {
    GameRig rig;
    std::vector<std::string> captions;
    // Caption and shortcut are joined by a bar. Nothing after the bar means the item has no
    // shortcut, and a lone "-" is a separator.
    for (TMenuItem *i : Form2->PopupMenu1->Items)
        captions.push_back(i->Caption + "|" + ShortCutToText(i->ShortCut));
    // The window's five commands first, then the sound and the screenshot in a group.
    EXPECT_EQ(captions,
              (std::vector<std::string>{"刷新|F5", "隐藏/显示|F9", "清理缓存|", "重置窗口|",
                                        "退出|", "-|", "静音|F8", "隐藏时静音|", "截图|F12"}));
    captions.clear();
    for (TMenuItem *i : Form2->PopupMenu2->Items)
        captions.push_back(i->Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"退出", "打开", "-", "静音"}));
    // The first menu belongs to the window and the second to the tray icon, which is why the exit
    // and mute items appear in both.
    EXPECT_EQ(Form2->TrayIcon1->PopupMenu, Form2->PopupMenu2);
    EXPECT_FALSE(Form2->TrayIcon1->Visible());
}

// ---------------------------------------------------------------------------------------------
// Sound and screenshots.

TEST(GameSound, F8TheMenuAndTheTrayMuteAndShowIt) {
    GameRig rig;
    rig.StartGame();
    EXPECT_FALSE(rig.Engine.Muted);
    EXPECT_EQ(Form2->TrayIcon1->Hint(), "Tarvo");
    // F8, the window menu's N9 and the tray menu's N13 switch one shared mute. Pressed in turn
    // they give on, off, on, and both check marks follow whichever was used.
    rig.Hook(WM_KEYDOWN, VK_F8);
    EXPECT_TRUE(rig.Engine.Muted);
    EXPECT_TRUE(Form2->N9->Checked);
    EXPECT_TRUE(Form2->N13->Checked);
    EXPECT_EQ(Form2->TrayIcon1->Hint(), "Tarvo (已静音)");
    Form2->N9->Click();
    EXPECT_FALSE(rig.Engine.Muted);
    EXPECT_FALSE(Form2->N9->Checked);
    Form2->N13->Click();
    EXPECT_TRUE(rig.Engine.Muted);
    EXPECT_TRUE(Form2->N9->Checked);
    // The mute holds through the tray and back.
    rig.Hook(WM_KEYDOWN, VK_F9);
    EXPECT_TRUE(rig.Engine.Muted);
    rig.Hook(WM_KEYDOWN, VK_F9);
    EXPECT_TRUE(rig.Engine.Muted);
}

TEST(GameSound, MuteWhileHiddenSilencesOnlyInTheTray) {
    GameRig rig;
    rig.StartGame();
    // Only switches the option on. The engine falls silent when the player's own mute is on, or
    // when this option is on and the window is in the tray.
    Form2->N10->Click();
    EXPECT_TRUE(Form2->N10->Checked);
    EXPECT_FALSE(rig.Engine.Muted);
    rig.Hook(WM_KEYDOWN, VK_F9);
    EXPECT_TRUE(rig.Engine.Muted);
    EXPECT_EQ(Form2->TrayIcon1->Hint(), "Tarvo (已静音)");
    EXPECT_FALSE(Form2->N13->Checked); // the player's own mute is still off
    Form2->N7->Click();                // 打开
    EXPECT_FALSE(rig.Engine.Muted);
    // Without a tray F9 only minimises: the game stays audible.
    rig.Desktop.TrayHost = false;
    rig.Hook(WM_KEYDOWN, VK_F9);
    EXPECT_FALSE(rig.Engine.Muted);
}

TEST(GameSound, AnEngineSetLaterIsToldTheMute) {
    GameRig rig;
    rig.StartGame();
    rig.Hook(WM_KEYDOWN, VK_F8);
    // Declared after the rig and so destroyed before it. The browser must be given the rig's
    // engine back at the end, or the rig would be torn down with a pointer to a dead engine.
    FakeWebEngine next;
    Form2->WebBrowser1->SetEngine(&next);
    EXPECT_TRUE(next.Muted);
    Form2->WebBrowser1->SetEngine(&rig.Engine);
}

TEST(GameSound, TheSecondAccountShowsItsNumber) {
    GameRig rig;
    // The number is set before the game starts. The tray hint repeats the caption and adds the
    // mute note after it, so both show [2].
    Form2->SetAccount(2);
    rig.StartGame();
    EXPECT_EQ(Form2->Caption(), "Tarvo [2]");
    rig.Hook(WM_KEYDOWN, VK_F8);
    EXPECT_EQ(Form2->TrayIcon1->Hint(), "Tarvo [2] (已静音)");
}

TEST(GameSound, TraditionalChannelsGetTraditionalCaptions) {
    GameRig rig;
    // Started by address, channel 974 changes the sound and screenshot captions. The older menu
    // items keep their simplified captions on this path, as a later test checks.
    rig.StartGame(974);
    EXPECT_EQ(Form2->N9->Caption, "靜音");
    EXPECT_EQ(Form2->N10->Caption, "隱藏時靜音");
    EXPECT_EQ(Form2->N11->Caption, "截圖");
    EXPECT_EQ(Form2->N13->Caption, "靜音");
}

// A shell whose pictures folder is a folder of the test's own.
class PicturesShell : public IShell {
public:
    std::string Pictures;
    // Records each folder the code asks to open, in order, so that repeated requests can be
    // counted.
    std::vector<std::string> Opened;
    std::string ModuleFileName() override { return {}; }
    std::optional<std::string> SpecialFolderPath(TSpecialFolder f) override {
        // Other special folders are reported as unknown, so a file can be placed only under the
        // test's own folder.
        return f == TSpecialFolder::Pictures ? std::optional<std::string>(Pictures) : std::nullopt;
    }
    bool SaveLink(TSpecialFolder, const std::string &, const TShellLink &) override {
        return false;
    }
    std::string ProgramIconFile(std::string_view) override { return {}; }
    void OpenFolder(const std::string &folder) override { Opened.push_back(folder); }
};

TEST(GameScreenshot, F12AndTheMenuSaveThePagePictureAndSayWhere) {
    // The random number keeps runs side by side, or a leftover folder from an aborted run, from
    // disturbing the file counts below.
    const std::string root = (std::filesystem::temp_directory_path() /
                              ("tarvessa-shot-" + std::to_string(std::random_device{}())))
                                 .string();
    PicturesShell shell;
    shell.Pictures = root + "/Bilder";
    // Built with the separator of the host's path style because it is compared as text with the
    // notice and with the opened folder. Nothing here creates the folder, so the screenshot
    // command has to.
    const std::string folder =
        shell.Pictures + (HostPathStyle() == TPathStyle::Windows ? "\\" : "/") + "Tarvessa";
    SetShell(&shell);
    GameRig rig;
    rig.StartGame();
    rig.Desktop.BoxAnswer = IDYES; // the notice's 打开文件夹
    rig.Hook(WM_KEYDOWN, VK_F12);
    Form2->N11->Click();
    EXPECT_EQ(rig.Engine.Snapshots, 2);
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 2u); // the second of the same second does not replace the first
    {
        // Directory order is unspecified, but both files hold the same picture, so either will do.
        // The block closes the file before the folder is removed, which Windows requires.
        std::ifstream in(std::filesystem::path(folder) / files[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), rig.Engine.SnapshotPng);
    }
    ASSERT_EQ(rig.Desktop.Boxes.size(), 2u);
    EXPECT_NE(rig.Desktop.Boxes[0].text.find("截图已保存到 " + folder), std::string::npos);
    EXPECT_NE(rig.Desktop.Boxes[0].text.find("打开文件夹"), std::string::npos);
    // Both notices were answered with yes, so the folder is opened twice.
    EXPECT_EQ(shell.Opened, (std::vector<std::string>(2, folder)));

    // A page the engine could not capture: a notice, no file.
    rig.Engine.SnapshotPng.clear();
    rig.Desktop.BoxAnswer = IDNO;
    rig.Hook(WM_KEYDOWN, VK_F12);
    ASSERT_EQ(rig.Desktop.Boxes.size(), 3u);
    EXPECT_NE(rig.Desktop.Boxes[2].text.find("截图未能保存"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
    // The shell is a local object behind a global pointer, so the pointer has to be cleared before
    // the test ends.
    SetShell(nullptr);
    std::filesystem::remove_all(root);
}

TEST(GameScreenshot, WithoutADesktopNothingIsWritten) {
    GameRig rig;
    rig.StartGame();
    rig.Hook(WM_KEYDOWN, VK_F12);
    // No shell is set here, so no pictures folder is known. The engine is still asked for the
    // picture, but no notice appears.
    EXPECT_EQ(rig.Engine.Snapshots, 1);
    EXPECT_TRUE(rig.Desktop.Boxes.empty());
}

TEST(GameCommands, Channel974TakesTraditionalCaptionsOnlyWhenStartedByRequest) {
    {
        // The inner block ends this rig before the next one is made, since both use the same
        // global forms.
        GameRig rig;
        Form2->StartGameUrl(974, "http://game.example/");
        EXPECT_EQ(Form2->N2->Caption, "隐藏/显示");
        EXPECT_EQ(Form2->N3->Caption, "清理缓存");
        EXPECT_EQ(Form2->N7->Caption, "打开");
    }
    GameRig rig;
    TWebRequest r;
    r.Url = "http://game.example/";
    Form2->StartGameRequest(974, r);
    std::vector<std::string> captions;
    // 退出 comes twice because N5 is the window menu's exit and N6 the tray's. Some captions, like
    // 刷新, are written the same in both scripts.
    for (TMenuItem *i :
         {Form2->N1, Form2->N2, Form2->N3, Form2->N4, Form2->N5, Form2->N6, Form2->N7})
        captions.push_back(i->Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"刷新", "隱藏/顯示", "清理快取", "重置窗口",
                                                  "退出", "退出", "打開"}));
}

TEST(GameCommands, MenuButtonOpensTheMenuOffTheMinimiseButton) {
    GameRig rig;
    rig.StartGame();
    Form2->GraphicControl14->OnClick(Form2->GraphicControl14);
    const TPoint min = Form2->GraphicControl13->ClientOrigin();
    // The menu opens 150 to the left of the minimise button's screen position and 20 below it,
    // although another button was clicked.
    EXPECT_EQ(Form2->PopupMenu1->PopupPoint(), (TPoint{min.x - 150, min.y + 20}));
}

TEST(GameCommands, MenuItemsAndTrayClick) {
    GameRig rig;
    rig.StartGame();
    // StartGame emptied the list, so a single entry means the item reloaded the page once, at the
    // engine's current address.
    Form2->N1->Click();
    EXPECT_EQ(rig.Engine.Navigations, (std::vector<std::string>{rig.Engine.Location}));

    Form2->N2->Click();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_TRUE(Form2->TrayIcon1->Visible());
    // Three ways back from the tray are tried in turn: clicking the icon, the tray menu's open
    // item, and the loss of the tray itself. Each must show the window and also remove the icon.
    Form2->TrayIcon1->Click();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form2->TrayIcon1->Visible());

    Form2->N2->Click();
    Form2->N7->Click();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form2->TrayIcon1->Visible());

    // A tray that goes away while the window is in it gives the window back.
    Form2->N2->Click();
    Form2->TrayIcon1->HostLost();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(Form2->TrayIcon1->Visible());

    Form2->SetWindowMode(smMaximized);
    // Resetting the window has to leave maximised mode as well.
    Form2->N4->Click();
    EXPECT_FALSE(Form2->IsMaximized);
}

TEST(GameCommands, CleanerOpensModallyOffTheWindowsRightEdge) {
    GameRig rig;
    rig.StartGame();
    // Fixed bounds make the sums definite: the cleaner's left edge lands at 192 + 1536 - 360 =
    // 1368 and its top at 108 + 50 = 158.
    Form2->SetBounds(192, 108, 1536, 864);
    Form2->N3->Click();
    EXPECT_EQ(Form3->Left(), 192 + 1536 - 360);
    EXPECT_EQ(Form3->Top(), 108 + 50);
    // The stand-in's loop closed it again, and the command came back.
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Modal());
}

struct ExitRow {
    const char *name;
    int channel;
    // A plain function pointer, which the lambdas convert to because they capture nothing. They
    // reach the window through the global Form2, so they may run only while a rig is alive.
    void (*ask)();
    const char *text;
};
void PrintTo(const ExitRow &row, std::ostream *os) {
    *os << row.name;
}

class GameExitQuestion : public testing::TestWithParam<ExitRow> {};

TEST_P(GameExitQuestion, AsksOwnedByTheWindowAndNoKeepsEverything) {
    const ExitRow &row = GetParam();
    GameRig rig;
    rig.StartGame(row.channel);
    row.ask();
    // Stops here unless exactly one question was asked, since the next line takes the first box.
    ASSERT_EQ(rig.Desktop.Boxes.size(), 1u);
    const Box &box = rig.Desktop.Boxes[0];
    EXPECT_EQ(box.owner, Form2);
    EXPECT_EQ(box.text, row.text);
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.type, MB_YESNO);
    EXPECT_TRUE(Form2->Visible());
    // Declining must leave no trace: the engine was not told to stop and the application is not
    // closing.
    EXPECT_EQ(rig.Engine.Stops, 0);
    EXPECT_FALSE(Application->IsDestroying());
}

// The close button, the menu and the desktop's close request all lead to the same question. Its
// script follows the channel: 83 and 900 ask in simplified Chinese, 901 and 974 in traditional.
INSTANTIATE_TEST_SUITE_P(
    game, GameExitQuestion,
    testing::Values(ExitRow{"CloseButton900", 900,
                            [] { Form2->GraphicControl11->OnClick(Form2->GraphicControl11); },
                            "正在游戏中，确定退出？"},
                    ExitRow{"CloseButton901", 901,
                            [] { Form2->GraphicControl11->OnClick(Form2->GraphicControl11); },
                            "正在遊戲中，確定退出？"},
                    ExitRow{"MenuExit", 83, [] { Form2->N5->Click(); }, "正在游戏中，确定退出？"},
                    ExitRow{"DesktopCloseRequest", 974, [] { Form2->Perform(WM_CLOSE, 0, 0); },
                            "正在遊戲中，確定退出？"}),
    [](const testing::TestParamInfo<ExitRow> &row) { return std::string(row.param.name); });

TEST(GameExitDeathTest, YesEndsTheProcessWithStatusZero) {
    // In this style GoogleTest starts the test program anew for the child process, so the rig is
    // built inside the statement. The exit status 3 there tells a command that came back from one
    // that ended the process with 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GameRig rig;
            rig.StartGame();
            rig.Desktop.BoxAnswer = IDYES;
            Form2->GraphicControl11->OnClick(Form2->GraphicControl11);
            std::exit(3); // never reached
        },
        testing::ExitedWithCode(0), "");
}

TEST(GameExitDeathTest, TrayExitEndsAtOnceWithoutAsking) {
    // The answer is set to no on purpose: if the tray's exit did ask, the process would live on
    // and end with status 3 instead of 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GameRig rig;
            rig.StartGame();
            Form2->N2->Click();
            rig.Desktop.BoxAnswer = IDNO;
            Form2->N6->Click();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
