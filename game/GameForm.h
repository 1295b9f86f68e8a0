#pragma once
// The game window: a borderless window with its own 30-pixel title bar (picture, logo, page
// title and caption buttons) over the game page. The black 2-pixel band around the panels is
// the resize frame; the window keeps a maximised mode of its own and never asks the desktop
// to maximise it.

#include "controls/MyImage.h"
#include "controls/WebBrowser.h"
#include "game/GameRules.h"
#include "game/ScreenRules.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Settings.h"
#include "platform/StdCtrls.h"
#include "platform/TrayIcon.h"

#include <memory>
#include <string>

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent *Owner);

    TPanel *Panel1 = nullptr;
    TImage *Image3 = nullptr;
    TPanel *Panel3 = nullptr;
    TGraphicControl1 *GraphicControl14 = nullptr;
    TGraphicControl1 *GraphicControl13 = nullptr;
    TGraphicControl1 *GraphicControl12 = nullptr;
    TGraphicControl1 *GraphicControl15 = nullptr;
    TGraphicControl1 *GraphicControl11 = nullptr;
    TPanel *Panel4 = nullptr;
    TImage *Image2 = nullptr;
    TImage *Image1 = nullptr;
    TLabel *Label1 = nullptr;
    TPanel *Panel2 = nullptr;
    TWebBrowser *WebBrowser1 = nullptr;
    // The zoom level, shown over the page for a moment after it changed.
    TPanel *ZoomPanel = nullptr;
    TLabel *ZoomLabel = nullptr;

    TPopupMenu *PopupMenu1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *N3 = nullptr;
    TMenuItem *N4 = nullptr;
    TMenuItem *N5 = nullptr;
    // The sound and the screenshot, a group of their own after a separator (N8).
    TMenuItem *N8 = nullptr;
    TMenuItem *N9 = nullptr;
    TMenuItem *N10 = nullptr;
    TMenuItem *N11 = nullptr;
    TPopupMenu *PopupMenu2 = nullptr;
    TMenuItem *N6 = nullptr;
    TMenuItem *N7 = nullptr;
    // The tray's mute, after a separator (N12).
    TMenuItem *N12 = nullptr;
    TMenuItem *N13 = nullptr;
    TTrayIcon *TrayIcon1 = nullptr;

    // The channel of the last game start; 0 before.
    int GameChannelId = 0;
    // A game start has run; never reset.
    bool GameOpened = false;
    // The window is in its own maximised mode.
    bool IsMaximized = false;
    // Tick of the last forced repaint of the title bar.
    DWORD LastPanel1Refresh = 0;
    // The primary monitor's work area, read once when the window is created. Sizes come from
    // its width and height, positions count from its top-left corner.
    int WorkAreaLeft = 0;
    int WorkAreaTop = 0;
    int WorkAreaWidth = 0;
    int WorkAreaHeight = 0;
    float NormalScale = kNormalScale;
    // The browser's accelerator translation, kept once the hook has first obtained it.
    IOleInPlaceActiveObject *BrowserActiveObject = nullptr;
    // The player's sound choices, remembered in the channel's settings file.
    bool Muted = false;
    bool MuteWhileHidden = false;
    // The window is kept in the tray (F9), not merely minimised.
    bool InTray = false;
    // Which of the player's accounts this program plays (1 unless several may run).
    int Account = 1;

    // Opens the game with the request the login page was about to make: method, body and
    // headers go along unchanged, into the window's own frame.
    void StartGameRequest(int channel, const TWebRequest &request);
    // Opens the game at a plain address.
    void StartGameUrl(int channel, const std::string &url);
    // Requests the current game address again, without the body that opened it.
    void ReloadGamePage();
    void SetWindowMode(TSizeMode mode);
    // Lays the browser exactly over the page area: what the page takes for its viewport is
    // what the player sees.
    void FitBrowser();

    // Full screen: the page alone on the whole screen, for the page's own request or F11.
    // Leaving it gives back the frame and mode the window had before.
    const TFullScreenState &FullScreen() const { return FFullScreen; }
    void FullScreenInput(TFullScreenInput input);
    // The page's zoom in percent, kept per channel in the player's data folder.
    int ZoomPercent() const { return FZoomPercent; }
    void ChangeZoom(TZoomInput input);

    void WndProc(TMessage &Message) override;
    // The application hook while the game runs: keys go to the browser as a dialog would
    // take them, Ctrl+N never arrives, F5 reloads and F9 hides or shows the window.
    void AEMessage(MSG &Msg, bool &Handled);
    // Asks the player and ends the program on Yes.
    void ConfirmExit();
    // The mute choice and the "mute while hidden" choice, each saved at once.
    void SetMuted(bool muted);
    void SetMuteWhileHidden(bool mute);
    // Saves what the page shows as a picture in the pictures folder, and says where.
    void TakeScreenshot();
    // Shows the window in front of the others, out of the tray if it was there.
    void BringForward();
    // The account this window plays; its number shows in the title and the tray's tooltip.
    void SetAccount(int account);

    void FormCreate(TObject *Sender);
    void FormResize(TObject *Sender);
    void GraphicControl12Click(TObject *Sender);
    void GraphicControl15Click(TObject *Sender);
    void GraphicControl13Click(TObject *Sender);
    void GraphicControl11Click(TObject *Sender);
    void GraphicControl14Click(TObject *Sender);
    void TrayIcon1Click(TObject *Sender);
    void TrayIcon1HostLost(TObject *Sender);
    void N1Click(TObject *Sender);
    void N2Click(TObject *Sender);
    void N3Click(TObject *Sender);
    void N4Click(TObject *Sender);
    void N5Click(TObject *Sender);
    void N6Click(TObject *Sender);
    void N7Click(TObject *Sender);
    void N9Click(TObject *Sender);
    void N10Click(TObject *Sender);
    void N11Click(TObject *Sender);
    void N13Click(TObject *Sender);
    void Panel1DblClick(TObject *Sender);
    void Image3DblClick(TObject *Sender);
    void Panel1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image3MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel1Enter(TObject *Sender);
    void Panel1Paint(TObject *Sender);
    void WebBrowser1DocumentComplete(TObject *Sender, const TWebFrame &pDisp,
                                     const std::string &URL);
    void WebBrowser1DownloadComplete(TObject *Sender);
    void WebBrowser1TitleChange(TObject *Sender, const std::string &Text);

private:
    void LoadDesign();
    void InstallHook();
    void ApplyStartEffects(const std::string &address);
    void DragWindow(TMouseButton Button);
    void HideToTray();
    void ShowFromTray();
    [[noreturn]] void ExitSequence();
    void LoadSoundChoices();
    void ApplySound();
    bool FConfirming = false;

    // Full screen and zoom (ScreenRules.h).
    void ShowFullScreen(bool shown);
    void ApplyZoom(int percent, bool announce);
    void LoadZoom();
    void SaveZoom();
    // Handles the hook's screen keys; true when the key was one.
    bool ScreenKey(const MSG &Msg);
    TFullScreenState FFullScreen;
    bool FFullScreenShown = false;
    TWindowFrame FRestoreFrame;
    int FZoomPercent = kZoomDefault;
    // Counts the zoom label's showings, so only the last one's timer hides it; the timers
    // hold it weakly, so a window gone first is left alone.
    std::shared_ptr<unsigned> FZoomShowing = std::make_shared<unsigned>(0);
    TSettingsFile FChoices;
    bool FChoicesLoaded = false;
};

extern TForm2 *Form2;
