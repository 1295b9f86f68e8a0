#include "game/GameForm.h"

#include "cleaner/CleanCache.h"
#include "controls/PageScripts.h"
#include "game/GameChoices.h"
#include "platform/Deferred.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Windows.h"
#include "platform/web/Screenshots.h"

#include <filesystem>
#include <fstream>
#include <sstream>

TForm2 *Form2 = nullptr;

TForm2::TForm2(TComponent *Owner) : TForm(Owner) {
    LoadDesign();
    LastPanel1Refresh = 0;
    GameOpened = false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void TForm2::FormCreate(TObject *) {
    IsMaximized = false;
    const TRect work = GetWorkArea();
    WorkAreaLeft = work.Left;
    WorkAreaTop = work.Top;
    WorkAreaWidth = work.Width();
    WorkAreaHeight = work.Height();
    NormalScale = kNormalScale;
    // Only the size: the window is centred on the screen when it is first shown.
    SetBounds(Left(), Top(), ScaledExtent(WorkAreaWidth, NormalScale),
              ScaledExtent(WorkAreaHeight, NormalScale));
    GraphicControl15->Hide();
    // The blank page stays invisible until a game page has completed.
    WebBrowser1->SetBrowserVisible(false);
    WebBrowser1->Navigate("about:blank");
}

void TForm2::FormResize(TObject *) {
    Invalidate();
    Update();
    FitBrowser();
}

void TForm2::SetWindowMode(TSizeMode mode) {
    // A mode chosen while in full screen (the menu's reset) is taken in the window.
    if (FFullScreen.Shown())
        FullScreenInput(TFullScreenInput::Key);
    const TSizeMode resolved = ResolveSizeMode(mode, IsMaximized);
    IsMaximized = resolved == smMaximized;
    const TRect work = Bounds(WorkAreaLeft, WorkAreaTop, WorkAreaWidth, WorkAreaHeight);
    const TRect place = WindowModeBounds(resolved, work, NormalScale, MinWidth(), MinHeight());
    SetBounds(place.Left, place.Top, place.Width(), place.Height());
    GraphicControl12->SetVisible(!IsMaximized);
    GraphicControl15->SetVisible(IsMaximized);
    FitBrowser();
}

void TForm2::FitBrowser() {
    const TRect b = BrowserBounds(Panel2->Width(), Panel2->Height());
    WebBrowser1->SetBounds(b.Left, b.Top, b.Width(), b.Height());
}

void TForm2::FullScreenInput(TFullScreenInput input) {
    const TFullScreenStep step = FullScreenStep(FFullScreen, input, !Visible());
    FFullScreen = step.Next;
    if (step.ExitPage)
        WebBrowser1->ExitPageFullScreen();
    ShowFullScreen(FFullScreen.Shown());
}

void TForm2::ShowFullScreen(bool shown) {
    if (shown == FFullScreenShown)
        return;
    FFullScreenShown = shown;
    if (shown) {
        FRestoreFrame = {BoundsRect(), IsMaximized};
        // The page alone: no title bar, no black band, no resize edge.
        Panel1->Hide();
        Padding = TPadding{0, 0, 0, 0};
        const TRect screen = GetScreenRect();
        SetFullScreen(true);
        SetBounds(screen.Left, screen.Top, screen.Width(), screen.Height());
    } else {
        SetFullScreen(false);
        Padding = TPadding{2, 2, 2, 2};
        Panel1->Show();
        IsMaximized = FRestoreFrame.Maximized;
        GraphicControl12->SetVisible(!IsMaximized);
        GraphicControl15->SetVisible(IsMaximized);
        const TRect &b = FRestoreFrame.Bounds;
        SetBounds(b.Left, b.Top, b.Width(), b.Height());
    }
    Realign();
    FitBrowser();
}

void TForm2::WndProc(TMessage &Message) {
    // The desktop's close request (Alt+F4, the task bar's close) asks like the close button;
    // hiding the window would leave the game running with no way back to it.
    if (Message.Msg == WM_CLOSE) {
        ConfirmExit();
        return;
    }
    // In full screen the page has every pixel: no edge sizes the window and nothing moves it.
    if (Message.Msg == WM_NCHITTEST && !FFullScreen.Shown()) {
        if (auto ht = GameHitTest(GetXLParam(Message.LParam), GetYLParam(Message.LParam),
                                  BoundsRect(), IsMaximized)) {
            Message.Result = *ht;
            return;
        }
    }
    TForm::WndProc(Message);
}

void TForm2::GraphicControl12Click(TObject *) {
    SetWindowMode(smMaximized);
}

void TForm2::GraphicControl15Click(TObject *) {
    SetWindowMode(smNormal);
}

void TForm2::GraphicControl13Click(TObject *) {
    Minimize();
}

void TForm2::Panel1DblClick(TObject *) {
    SetWindowMode(smToggle);
}

void TForm2::Image3DblClick(TObject *) {
    SetWindowMode(smToggle);
}

void TForm2::DragWindow(TMouseButton Button) {
    // A maximised window stays where it is; only the left button moves the window.
    if (Button != TMouseButton::mbLeft || IsMaximized || FFullScreen.Shown())
        return;
    ReleaseCapture();
    Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
}

void TForm2::Panel1MouseDown(TObject *, TMouseButton Button, TShiftState, int, int) {
    DragWindow(Button);
}

void TForm2::Image3MouseDown(TObject *, TMouseButton Button, TShiftState, int, int) {
    DragWindow(Button);
}

void TForm2::Panel1Enter(TObject *) {
    FitBrowser();
}

void TForm2::Panel1Paint(TObject *) {
    // A page that repaints often can leave the title bar half drawn; one full repaint now
    // and then puts it right. The repaint's own paint comes back here and is let through.
    if (!TitleBarRepaintDue(GetTickCount(), LastPanel1Refresh))
        return;
    for (TPanel *p : {Panel1, Panel3, Panel4})
        p->Invalidate();
    for (TPanel *p : {Panel1, Panel3, Panel4})
        p->Update();
}

// ---------------------------------------------------------------------------------------------
// The game page

void TForm2::InstallHook() {
    Application->OnMessage = [this](MSG &msg, bool &handled) { AEMessage(msg, handled); };
}

void TForm2::ApplyStartEffects(const std::string &address) {
    const TGameStartEffects e = GameStartEffects(GameChannelId, address);
    if (e.Maximize)
        SetWindowMode(smMaximized);
    if (e.HideTitle)
        Label1->Hide();
}

void TForm2::StartGameRequest(int channel, const TWebRequest &request) {
    InstallHook();
    GameChannelId = channel;
    LoadSoundChoices();
    LoadZoom();
    WebBrowser1->SetErrorPageScript(ChineseScriptOfChannel(channel));
    GameOpened = true;
    TWebRequest r = request;
    r.TargetFrameName = "_self";
    WebBrowser1->Navigate(r);
    ApplyStartEffects(request.Url);
    if (auto c = GameMenuCaptions(GameChannelId)) {
        N1->Caption = c->N1;
        N2->Caption = c->N2;
        N3->Caption = c->N3;
        N6->Caption = c->N6;
        N7->Caption = c->N7;
        TrayIcon1->MenuChanged();
    }
}

void TForm2::StartGameUrl(int channel, const std::string &url) {
    InstallHook();
    GameChannelId = channel;
    LoadSoundChoices();
    LoadZoom();
    WebBrowser1->SetErrorPageScript(ChineseScriptOfChannel(channel));
    WebBrowser1->Navigate(url);
    GameOpened = true;
    ApplyStartEffects(url);
}

void TForm2::ReloadGamePage() {
    const std::string address = WebBrowser1->LocationURL();
    if (!ReloadsAddress(address))
        return;
    WebBrowser1->Navigate(address);
}

void TForm2::AEMessage(MSG &Msg, bool &Handled) {
    if (Msg.message != WM_KEYDOWN)
        return;
    if (ScreenKey(Msg)) {
        Handled = true;
        return;
    }
    if (IsNewWindowKey(Msg.wParam, GetKeyState(VK_CONTROL) < 0)) {
        Handled = true;
        return;
    }
    Handled = IsDialogMessage(WebBrowser1->Handle(), Msg) == 1;
    if (Handled && !WebBrowser1->Busy()) {
        if (!BrowserActiveObject)
            BrowserActiveObject = WebBrowser1->ActiveObject();
        if (BrowserActiveObject && PassesToAcceleratorTranslation(Msg.message, Msg.wParam))
            BrowserActiveObject->TranslateAccelerator(Msg);
    }
    switch (GameHotKey(Msg.wParam, GameOpened)) {
    case TGameHotKey::Enter:
        Handled = false;
        break;
    case TGameHotKey::Reload:
        ReloadGamePage();
        Handled = true;
        break;
    case TGameHotKey::ToggleWindow:
        if (Visible())
            HideToTray();
        else
            ShowFromTray();
        Handled = true;
        break;
    case TGameHotKey::ToggleMute:
        SetMuted(!Muted);
        Handled = true;
        break;
    case TGameHotKey::Screenshot:
        TakeScreenshot();
        Handled = true;
        break;
    case TGameHotKey::None:
        break;
    }
}

void TForm2::WebBrowser1DocumentComplete(TObject *, const TWebFrame &, const std::string &) {
    // The blank page of start-up stays as it is.
    if (!GameOpened)
        return;
    WebBrowser1->SetBrowserVisible(true);
    if (!WebBrowser1->Busy())
        WebBrowser1->ExecScript(HideRootOverflowScript());
    WebBrowser1->SetFocus();
    if (!WebBrowser1->HasDocument())
        return;
    WebBrowser1->ExecScript(kNoPageBorderScript);
    Label1->SetCaption(WebBrowser1->DocumentTitle());
}

void TForm2::WebBrowser1DownloadComplete(TObject *) {
    if (GameOpened)
        FitBrowser();
}

void TForm2::WebBrowser1TitleChange(TObject *, const std::string &Text) {
    // The engine may tell the title only just after the page has completed; the title bar
    // takes it then, as it would have at completion. Titles of a page still loading wait for
    // its completion.
    if (GameOpened && !WebBrowser1->Busy())
        Label1->SetCaption(Text);
}

// ---------------------------------------------------------------------------------------------
// Full screen and zoom keys

bool TForm2::ScreenKey(const MSG &Msg) {
    TScreenKeyState state;
    state.Ctrl = GetKeyState(VK_CONTROL) < 0;
    state.Alt = GetKeyState(VK_MENU) < 0;
    state.Shift = GetKeyState(VK_SHIFT) < 0;
    state.GameOpened = GameOpened;
    state.FullScreen = FFullScreen.Shown();
    switch (GameScreenKey(Msg.wParam, state)) {
    case TScreenKey::Menu: {
        const TPoint p = FullScreenMenuPoint(BoundsRect());
        PopupMenu1->Popup(p.x, p.y);
        return true;
    }
    case TScreenKey::FullScreen:
        FullScreenInput(TFullScreenInput::Key);
        return true;
    case TScreenKey::ZoomIn:
        ChangeZoom(TZoomInput::In);
        return true;
    case TScreenKey::ZoomOut:
        ChangeZoom(TZoomInput::Out);
        return true;
    case TScreenKey::ZoomReset:
        ChangeZoom(TZoomInput::Reset);
        return true;
    case TScreenKey::None:
        break;
    }
    return false;
}

void TForm2::ChangeZoom(TZoomInput input) {
    const int next = ZoomStep(FZoomPercent, input);
    ApplyZoom(next, true);
    SaveZoom();
}

void TForm2::ApplyZoom(int percent, bool announce) {
    FZoomPercent = percent;
    WebBrowser1->SetZoomPercent(percent);
    if (!announce)
        return;
    ZoomLabel->SetCaption(ZoomLabelText(percent));
    ZoomPanel->Show();
    ZoomPanel->Invalidate();
    const unsigned showing = ++*FZoomShowing;
    RunAfter(kZoomLabelMilliseconds, [this, weak = std::weak_ptr<unsigned>(FZoomShowing), showing] {
        auto alive = weak.lock();
        if (alive && *alive == showing)
            ZoomPanel->Hide();
    });
}

// The level is one of the player's choices, kept with the others in the channel's settings.
void TForm2::LoadZoom() {
    ApplyZoom(ParseZoomPercent(FChoices.Text(kZoomSetting)).value_or(kZoomDefault), false);
}

void TForm2::SaveZoom() {
    FChoices.SetText(kZoomSetting, std::to_string(FZoomPercent));
}

// ---------------------------------------------------------------------------------------------
// Commands: menus, tray icon and exit

void TForm2::GraphicControl11Click(TObject *) {
    ConfirmExit();
}

void TForm2::GraphicControl14Click(TObject *) {
    const TPoint p = WindowMenuPoint(GraphicControl13->ClientOrigin());
    PopupMenu1->Popup(p.x, p.y);
}

void TForm2::HideToTray() {
    // Without a tray the icon would show nowhere and a hidden window could not be had back:
    // the window goes to the task bar instead.
    if (!TrayIcon1->HostAvailable()) {
        Minimize();
        return;
    }
    InTray = true;
    ApplySound();
    TrayIcon1->Show();
    Hide();
}

void TForm2::ShowFromTray() {
    Show();
    TrayIcon1->Hide();
    InTray = false;
    ApplySound();
}

void TForm2::TrayIcon1Click(TObject *) {
    ShowFromTray();
}

void TForm2::TrayIcon1HostLost(TObject *) {
    // The tray went away (its panel ended) while the window was hidden in it.
    if (!Visible())
        ShowFromTray();
}

void TForm2::N1Click(TObject *) {
    ReloadGamePage();
}

void TForm2::N2Click(TObject *) {
    HideToTray();
}

void TForm2::N3Click(TObject *) {
    if (!Form3)
        return;
    const TPoint p = CleanerTopLeft(BoundsRect());
    Form3->SetBounds(p.x, p.y, Form3->Width(), Form3->Height());
    Form3->ShowModal();
}

void TForm2::N4Click(TObject *) {
    SetWindowMode(smNormal);
}

void TForm2::N5Click(TObject *) {
    ConfirmExit();
}

void TForm2::N6Click(TObject *) {
    ExitSequence();
}

void TForm2::N7Click(TObject *) {
    ShowFromTray();
}

void TForm2::N9Click(TObject *) {
    SetMuted(!Muted);
}

void TForm2::N10Click(TObject *) {
    SetMuteWhileHidden(!MuteWhileHidden);
}

void TForm2::N11Click(TObject *) {
    TakeScreenshot();
}

void TForm2::N13Click(TObject *) {
    SetMuted(!Muted);
}

// ---------------------------------------------------------------------------------------------
// Sound, screenshots and accounts

void TForm2::LoadSoundChoices() {
    // Once per run: the choices belong to the channel that the first game start named.
    if (FChoicesLoaded)
        return;
    FChoicesLoaded = true;
    const TSoundCaptions c = SoundCaptions(GameChannelId);
    N9->Caption = c.Mute;
    N10->Caption = c.MuteWhileHidden;
    N11->Caption = c.Screenshot;
    N13->Caption = c.Mute;
    FChoices = TSettingsFile(ChannelSettingsFile(GameChannelId));
    FChoices.Load();
    Muted = FChoices.Bool(kMutedSetting, false);
    MuteWhileHidden = FChoices.Bool(kMuteWhileHiddenSetting, false);
    ApplySound();
}

void TForm2::ApplySound() {
    const bool silenced = PageSilenced(Muted, MuteWhileHidden, InTray);
    WebBrowser1->SetMuted(silenced);
    N9->Checked = Muted;
    N10->Checked = MuteWhileHidden;
    N13->Checked = Muted;
    TrayIcon1->SetHint(GameTrayHint("Tarvo", Account, silenced, GameChannelId));
    TrayIcon1->MenuChanged();
}

void TForm2::SetMuted(bool muted) {
    Muted = muted;
    ApplySound();
    // The choice holds for this run even where it cannot be kept.
    FChoices.SetBool(kMutedSetting, muted);
}

void TForm2::SetMuteWhileHidden(bool mute) {
    MuteWhileHidden = mute;
    ApplySound();
    FChoices.SetBool(kMuteWhileHiddenSetting, mute);
}

void TForm2::TakeScreenshot() {
    WebBrowser1->Snapshot([this](std::string png) {
        // The desktop's pictures folder, in a folder of the program's own; nothing elsewhere.
        const std::string folder = DesktopScreenshotsFolder();
        if (folder.empty())
            return;
        const TScreenshotResult r = SaveScreenshot(folder, ScreenshotNameNow(), png);
        const TScreenshotNotice n = ScreenshotNotice(r, folder);
        ShowNotice(this, n.Title, n.Text, n.OpenFolder, n.Close, [folder] {
            if (IShell *s = Shell())
                s->OpenFolder(folder);
        });
    });
}

void TForm2::BringForward() {
    if (!Visible() || InTray)
        ShowFromTray();
    BringToFront();
}

void TForm2::SetAccount(int account) {
    Account = account;
    SetCaption(AccountCaption("Tarvo", account));
    ApplySound();
}

void TForm2::ConfirmExit() {
    // One question at a time: a second close request while the box is up changes nothing.
    if (FConfirming)
        return;
    FConfirming = true;
    const int answer =
        MessageBox(this, ConfirmExitText(GameChannelId), kConfirmExitCaption, MB_YESNO);
    FConfirming = false;
    if (answer == IDYES)
        ExitSequence();
}

void TForm2::ExitSequence() {
    WebBrowser1->Stop();
    Close();
    Application->Destroying();
    Halt(0);
}
