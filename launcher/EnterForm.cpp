#include "launcher/EnterForm.h"

#include "Version.h"
#include "assets/Assets.h"
#include "controls/PageScripts.h"
#include "game/GameForm.h"
#include "launcher/AdapterAddress.h"
#include "launcher/ChannelTable.h"
#include "launcher/HandOff.h"
#include "launcher/LauncherRules.h"
#include "launcher/Shortcuts.h"
#include "launcher/UpdateNotice.h"
#include "launcher/VersionHint.h"
#include "platform/Deferred.h"
#include "platform/Network.h"
#include "platform/Shell.h"
#include "platform/Windows.h"
#include "platform/update/UpdateCheck.h"
#include "platform/update/UpdateServices.h"
#include "platform/web/FramePolicy.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/WebEngine.h"

#include <algorithm>
#include <chrono>

int ChannelId = 0;
bool FirstBlankPage = true;
bool GameStarted = false;
TForm1 *Form1 = nullptr;

TForm1::TForm1(TComponent *Owner, int Channel) : TForm(Owner) {
    LoadDesign();
    ChannelId = Channel;
    FirstBlankPage = true;
    GameStarted = false;
    Label1->Hint = VersionHint(TARVESSA_VERSION, ChannelId, WebEngineInUse());
    // The engine may change after start (a runtime that does not start gives way to another).
    SetWebEngineInUseListener(
        [this] { Label1->Hint = VersionHint(TARVESSA_VERSION, ChannelId, WebEngineInUse()); });
    // The error page, the pages' dialogs and the download questions speak as the game window's
    // own boxes do: Traditional Chinese above channel 900.
    WebBrowser1->SetErrorPageScript(ChineseScriptOfChannel(ChannelId));
    SetProgramTextScript(ChineseScriptOfChannel(ChannelId));
}

TForm1::~TForm1() {
    SetWebEngineInUseListener(nullptr);
}

void TForm1::StartUpdateCheck() {
    if (FUpdateCheck)
        return;
    TUpdateSettings settings = ChannelUpdateSettings();
    IUpdateCrypto *crypto = UpdateCrypto();
    IUpdateFetcher *fetcher = UpdateFetcher();
    if (!settings.Enabled() || !crypto || !fetcher)
        return;
    TRunningProgram running;
    running.Channel = ChannelId;
    running.Version = settings.RunningVersion.empty() ? TARVESSA_VERSION : settings.RunningVersion;
    running.Now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    FUpdateCheck = std::make_unique<TUpdateCheck>(std::move(settings), std::move(running), *crypto,
                                                  *fetcher, WriteUpdateLog);
    if (IUpdateInstaller *installer = UpdateInstaller())
        FUpdateCheck->DownloadFolder = installer->DownloadFolder();
    FUpdateCheck->OnFound = [this](const TUpdateDescription &d, const std::filesystem::path &file) {
        ShowUpdateNotice(d, file);
    };
    FUpdateCheck->Start();
}

void TForm1::ShowUpdateNotice(const TUpdateDescription &Update,
                              const std::filesystem::path &Installer) {
    // Once the game has been handed over the player is playing: the notice waits for the
    // next start, and the verified installer stays for it.
    if (GameStarted)
        return;
    FUpdateInstaller = Installer;
    FUpdate = std::make_unique<TUpdateDescription>(Update);
    const bool asks = !Installer.empty() && UpdateInstaller();
    UpdateLabel->SetCaption(UpdateNoticeText(ProgramTextScript(), Update.Version, asks));
    UpdateLabel->Show();
    if (asks) {
        UpdateButton->SetCaption(UpdateAcceptText(ProgramTextScript()));
        LaterButton->SetCaption(UpdateLaterText(ProgramTextScript()));
        UpdateButton->Show();
        LaterButton->Show();
    }
}

// The player said yes: the installer runs once this program has ended, so nothing of the
// running version is replaced under it, and the new version starts after it.
void TForm1::UpdateButtonClick(TObject *) {
    IUpdateInstaller *installer = UpdateInstaller();
    IUpdateCrypto *crypto = UpdateCrypto();
    if (FUpdateInstaller.empty() || !installer || !crypto || !FUpdate)
        return;
    // The file has sat in the data folder since it was checked: what runs is checked again.
    if (JudgeDownload(*FUpdate, FUpdateInstaller, *crypto) != TUpdateVerdict::Found) {
        WriteUpdateLog("update refused: the downloaded update changed after it was checked");
        std::error_code ec;
        std::filesystem::remove(FUpdateInstaller, ec);
        LaterButtonClick(nullptr);
        return;
    }
    if (!installer->InstallAfterExit(FUpdateInstaller))
        return;
    WebBrowser1->Stop();
    Close();
    Application->Destroying();
}

void TForm1::LaterButtonClick(TObject *) {
    UpdateLabel->Hide();
    UpdateButton->Hide();
    LaterButton->Hide();
}

void TForm1::FormCreate(TObject *) {
    Application->OnMessage = [this](MSG &msg, bool &handled) { AEMessage(msg, handled); };
    WebBrowser1->Navigate("about:blank");
    Edit1->Hide();
    Button1->Hide();
    if (ChannelId == 0) {
        WebBrowser1->Navigate("about:blank");
        Edit1->Show();
        Button1->Show();
    } else {
        // Channel 17's address ends in the adapter text; no other channel asks for it.
        std::string start = StartPageWithAdapterText(ChannelId, NetworkAdapters());
        if (!start.empty()) {
            WebBrowser1->Navigate(start);
            // The task bar shows the caption, since the window has no title bar.
            if (ChannelId == 974)
                SetCaption("Tarvo");
        }
    }
    // The shortcut is made at every start, but writing files must not hold up the login
    // page: it waits until the window has been drawn and the loop has caught up.
    if (ChannelId != 40)
        RunAfterFirstPaint(*this, [this] { MakeShortcuts(); });
    // Nor may the update check: it starts once the page is on screen, and answers later.
    RunAfterFirstPaint(*this, [this] { StartUpdateCheck(); });
}

std::string TForm1::GetOneMac(unsigned Lana) {
    INetworkAdapters *adapters = NetworkAdapters();
    return adapters ? ::GetOneMac(*adapters, Lana) : std::string();
}

void TForm1::MakeShortcuts() {
    if (IShell *shell = Shell())
        ::MakeShortcuts(*shell, FindAsset("icon.png"));
}

bool TForm1::WriteShortcut(const std::string &Target, TSpecialFolder Folder,
                           const std::string &LinkName) {
    IShell *shell = Shell();
    return shell && ::WriteShortcut(*shell, Target, Folder, LinkName, FindAsset("icon.png"));
}

void TForm1::AEMessage(MSG &Msg, bool &Handled) {
    bool ctrl = Msg.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0;
    bool inBrowser = Msg.message != WM_KEYDOWN && IsChild(WebBrowser1->Handle(), Msg.hwnd);
    if (LauncherHookDrops(Msg.message, Msg.wParam, Msg.lParam, ctrl, inBrowser))
        Handled = true;
}

void TForm1::WndProc(TMessage &Message) {
    if (Message.Msg == WM_NCHITTEST) {
        if (auto ht = LauncherHitTest(GetXLParam(Message.LParam), GetYLParam(Message.LParam),
                                      BoundsRect())) {
            Message.Result = *ht;
            return;
        }
    }
    TForm::WndProc(Message);
}

void TForm1::RunPageScript(const std::string &Script) {
    if (!WebBrowser1->HasDocument())
        return;
    WebBrowser1->ExecScript(Script);
}

void TForm1::Button1Click(TObject *) {
    WebBrowser1->Navigate(Edit1->Text());
}

void TForm1::Image1Click(TObject *) {}

namespace {
// Carries out a hand-off's steps in the order its rule lists them. A navigation that has
// already completed has no request to change and nothing to cancel; its plans never ask for
// that, so those steps have nothing to act on there.
void HandOver(TForm1 &launcher, const THandOff &h, TWebRequest *request, bool *cancel) {
    // Without a game window there is nothing to hand over to: the launcher stays as it is.
    if (!Form2 && std::ranges::find(h.Steps, THandOffStep::ShowGameWindow) != h.Steps.end())
        return;
    for (THandOffStep step : h.Steps) {
        switch (step) {
        case THandOffStep::StopBrowser:
            launcher.WebBrowser1->Stop();
            break;
        case THandOffStep::BlankBrowser:
            launcher.WebBrowser1->Navigate("about:blank");
            break;
        case THandOffStep::CancelNavigation:
            if (cancel)
                *cancel = true;
            break;
        case THandOffStep::MarkGameStarted:
            GameStarted = true;
            break;
        case THandOffStep::ShowGameWindow:
            Form2->Show();
            break;
        case THandOffStep::HideLauncher:
            launcher.Hide();
            break;
        case THandOffStep::PutAddressIntoRequest:
            if (request)
                request->Url = h.Address;
            break;
        case THandOffStep::StartGameRequest:
            if (request)
                Form2->StartGameRequest(ChannelId, *request);
            break;
        case THandOffStep::StartGameUrl:
            Form2->StartGameUrl(ChannelId, h.Address);
            break;
        case THandOffStep::ForgetPostData:
            if (request)
                request->PostData.clear();
            break;
        }
    }
}
} // namespace

// Every navigation of the login page, and of its frames, passes here first. A marked one
// never happens in the launcher: the game window takes it over, when the operator's own page
// asked for it. Anyone else's frame asking is refused, and goes nowhere.
void TForm1::WebBrowser1BeforeNavigate2(TObject *, const TWebFrame &pDisp, TWebRequest &Request,
                                        bool &Cancel) {
    const THandOff handOff = BeforeNavigateHandOff(ChannelId, Request.Url);
    if (handOff.Rule != THandOffRule::None && !MaySteer(pDisp, WebBrowser1->LocationURL())) {
        Cancel = true;
        return;
    }
    HandOver(*this, handOff, &Request, &Cancel);
}

void TForm1::WebBrowser1NavigateComplete2(TObject *, const TWebFrame &pDisp,
                                          const std::string &URL) {
    // The first blank page gets the loading text; later blank pages stay empty.
    if (FirstBlankPage && URL == "about:blank") {
        RunPageScript(kLoadingTextScript);
        RunPageScript(kPageBackgroundScript);
        RunPageScript(kNoScrollScript);
        FirstBlankPage = false;
        return;
    }
    // A marked address that got through to completion (an engine error page shows it) still
    // starts the game, by address only; in the operator's own page alone, as above.
    if (!MaySteer(pDisp, WebBrowser1->LocationURL()))
        return;
    HandOver(*this, CompletedNavigationHandOff(ChannelId, URL), nullptr, nullptr);
}

void TForm1::WebBrowser1DocumentComplete(TObject *, const TWebFrame &, const std::string &) {
    if (GameStarted)
        return;
    if (WebBrowser1->Busy())
        return;
    RunPageScript(kPageBackgroundScript);
    WebBrowser1->SetLeft(-3);
}

void TForm1::WebBrowser1DownloadComplete(TObject *) {
    if (ChannelId != 10)
        return;
    if (WebBrowser1->Busy())
        return;
    RunPageScript(HideRootOverflowScript());
}

void TForm1::WebBrowser1TitleChange(TObject *, const std::string &) {}

void TForm1::WebBrowser1Enter(TObject *) {}

// Each click reads the channel's row afresh; a channel without a row opens nothing.
void TForm1::OpenPortal(std::string_view ChannelRow::*Column) {
    if (const ChannelRow *row = FindChannelRow(ChannelId))
        RunPageScript(PortalScript(row->*Column));
}

void TForm1::GraphicControl11Click(TObject *) {
    WebBrowser1->Stop();
    Close();
    Application->Destroying();
}

void TForm1::GraphicControl1Click(TObject *) {
    OpenPortal(&ChannelRow::OfficialSiteLink);
}

void TForm1::GraphicControl13Click(TObject *) {
    OpenPortal(&ChannelRow::RechargeLink);
}

void TForm1::GraphicControl14Click(TObject *) {
    OpenPortal(&ChannelRow::ServiceLink);
}

void TForm1::GraphicControl15Click(TObject *) {
    OpenPortal(&ChannelRow::ForumLink);
}
