#pragma once
// The launcher window: the operator's login page in a shaped, borderless window, with the
// portal and close buttons above it and, in manual mode, an address box.

#include "controls/MyImage.h"
#include "controls/WebBrowser.h"
#include "launcher/ChannelTable.h"
#include "platform/Forms.h"
#include "platform/Shell.h"
#include "platform/StdCtrls.h"

#include <filesystem>
#include <memory>

class TUpdateCheck;
struct TUpdateDescription;

// Launcher state, process-wide and written only on the GUI thread.
extern int ChannelId;       // the channel this build serves; set once by the constructor
extern bool FirstBlankPage; // the first blank page has not had its loading text yet
extern bool GameStarted;    // a navigation has been handed to the game window

class TForm1 : public TForm {
public:
    // The channel comes from the build in the program; tests construct other channels.
    TForm1(TComponent *Owner, int Channel);
    ~TForm1() override;

    TImage *Image1 = nullptr;
    TWebBrowser *WebBrowser1 = nullptr;
    TPanel *Panel1 = nullptr;
    TPanel *Panel_CloseBtn = nullptr;
    TGraphicControl1 *GraphicControl11 = nullptr;
    TGraphicControl1 *GraphicControl12 = nullptr;
    TPanel *Btn_YXGW_Panel = nullptr;
    TPanel *Btn_KSCZ_Panel = nullptr;
    TGraphicControl1 *GraphicControl13 = nullptr;
    TPanel *Panel2 = nullptr;
    TGraphicControl1 *GraphicControl14 = nullptr;
    TPanel *Panel3 = nullptr;
    TGraphicControl1 *GraphicControl15 = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    TLabel *Label1 = nullptr;
    // The notice of a newer version, hidden until the update check finds one.
    TLabel *UpdateLabel = nullptr;
    TButton *UpdateButton = nullptr;
    TButton *LaterButton = nullptr;

    void FormCreate(TObject *Sender);
    void AEMessage(MSG &Msg, bool &Handled);
    void WndProc(TMessage &Message) override;
    void RunPageScript(const std::string &Script);
    void Button1Click(TObject *Sender);
    void Image1Click(TObject *Sender);
    void WebBrowser1BeforeNavigate2(TObject *Sender, const TWebFrame &pDisp, TWebRequest &Request,
                                    bool &Cancel);
    void WebBrowser1NavigateComplete2(TObject *Sender, const TWebFrame &pDisp,
                                      const std::string &URL);
    void WebBrowser1DocumentComplete(TObject *Sender, const TWebFrame &pDisp,
                                     const std::string &URL);
    void WebBrowser1DownloadComplete(TObject *Sender);
    void WebBrowser1TitleChange(TObject *Sender, const std::string &Text);
    void WebBrowser1Enter(TObject *Sender);

    // The adapter text of one adapter (channel 17's start page).
    std::string GetOneMac(unsigned Lana);
    // The desktop shortcut and menu entry for the program file, made at every start.
    void MakeShortcuts();
    // False when the folder cannot be resolved (nothing written); true otherwise, whether or
    // not the shortcut could be saved.
    bool WriteShortcut(const std::string &Target, TSpecialFolder Folder,
                       const std::string &LinkName);

    // Asks the channel's update server once per start, after the window has been drawn;
    // nothing waits for the answer.
    void StartUpdateCheck();
    void ShowUpdateNotice(const TUpdateDescription &Update, const std::filesystem::path &Installer);
    void UpdateButtonClick(TObject *Sender);
    void LaterButtonClick(TObject *Sender);

    void GraphicControl11Click(TObject *Sender);
    void GraphicControl1Click(TObject *Sender);
    void GraphicControl13Click(TObject *Sender);
    void GraphicControl14Click(TObject *Sender);
    void GraphicControl15Click(TObject *Sender);

private:
    void LoadDesign();
    void OpenPortal(std::string_view ChannelRow::*Column);
    std::unique_ptr<TUpdateCheck> FUpdateCheck;
    std::filesystem::path FUpdateInstaller;
    std::unique_ptr<TUpdateDescription> FUpdate;
};

extern TForm1 *Form1;
