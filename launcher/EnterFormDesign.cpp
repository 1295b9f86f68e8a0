// The launcher window's design: controls, places, sizes, captions and pictures, in the
// order they are created (later ones paint over earlier ones).

#include "Version.h"
#include "controls/Pictures.h"
#include "launcher/EnterForm.h"

namespace {

// The form owns the panel and is also its parent, so left and top count from the window's client
// corner.
TPanel *ButtonPanel(TForm1 *form, int left, int top, int width, int height, TColor color) {
    auto *p = new TPanel(form);
    p->SetBounds(left, top, width, height);
    p->SetColor(color);
    p->SetParent(form);
    return p;
}

// Takes its size from the panel, so the panel must already have its bounds. The form owns the
// button but the panel is its parent, which makes 0, 0 the panel's own corner.
TGraphicControl1 *SkinButton(TForm1 *form, TPanel *panel, const char *skin) {
    auto *b = new TGraphicControl1(form);
    b->SetBounds(0, 0, panel->Width(), panel->Height());
    LoadButtonSkins(*b, skin);
    b->SetParent(panel);
    return b;
}

} // namespace

void TForm1::LoadDesign() {
    Name = "Form1";
    SetCaption("Tarvessa");
    BorderStyle = TBorderStyle::bsNone;
    Position = TPosition::poScreenCenter;
    SetColor(clBlue);
    SetTransparentColor(true, clBlue);
    SetBounds(20, 42, 1134, 691);
    DesignVisible = true;
    OnCreate = [this](TObject *s) { FormCreate(s); };

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 1134, 691);
    Image1->Stretch = true;
    // Without its background the window would be all colour key, that is see-through and
    // impossible to drag; a plain dark face keeps it visible and movable.
    if (!LoadPicture(Image1->Picture, "launcher_background.png"))
        Image1->Picture.SetSize(Image1->Width(), Image1->Height(), RGBColor(0x24, 0x16, 0x0c));
    Image1->OnClick = [this](TObject *s) { Image1Click(s); };
    Image1->SetParent(this);

    Label1 = new TLabel(this);
    Label1->SetBounds(971, 582, 80, 13);
    Label1->SetCaption("version " TARVESSA_VERSION);
    Label1->Font = TFont{"Tahoma", -11, clCream};
    Label1->Transparent = true;
    Label1->SetParent(this);

    // Below the login page, left of the version: where a player looks, yet clear of the page.
    UpdateLabel = new TLabel(this);
    UpdateLabel->SetBounds(600, 560, 360, 16);
    UpdateLabel->Font = TFont{"Tahoma", -12, clCream};
    UpdateLabel->Transparent = true;
    UpdateLabel->SetVisible(false);
    UpdateLabel->SetParent(this);

    Panel1 = new TPanel(this);
    Panel1->SetBounds(370, 195, 675, 360);
    Panel1->SetColor(clBlack);
    Panel1->SetParent(this);

    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->SetBounds(-2, -2, 681, 366);
    WebBrowser1->OnBeforeNavigate2 = [this](TObject *s, const TWebFrame &f, TWebRequest &r,
                                            bool &c) { WebBrowser1BeforeNavigate2(s, f, r, c); };
    WebBrowser1->OnNavigateComplete2 = [this](TObject *s, const TWebFrame &f,
                                              const std::string &u) {
        WebBrowser1NavigateComplete2(s, f, u);
    };
    WebBrowser1->OnDocumentComplete = [this](TObject *s, const TWebFrame &f, const std::string &u) {
        WebBrowser1DocumentComplete(s, f, u);
    };
    WebBrowser1->OnDownloadComplete = [this](TObject *s) { WebBrowser1DownloadComplete(s); };
    WebBrowser1->OnTitleChange = [this](TObject *s, const std::string &t) {
        WebBrowser1TitleChange(s, t);
    };
    WebBrowser1->OnEnter = [this](TObject *s) { WebBrowser1Enter(s); };
    WebBrowser1->SetParent(Panel1);

    Panel_CloseBtn = ButtonPanel(this, 1050, 60, 36, 36, clActiveCaption);
    GraphicControl11 = SkinButton(this, Panel_CloseBtn, "close");
    GraphicControl11->OnClick = [this](TObject *s) { GraphicControl11Click(s); };

    Btn_YXGW_Panel = ButtonPanel(this, 370, 104, 130, 60, clBtnText);
    GraphicControl12 = SkinButton(this, Btn_YXGW_Panel, "portal_official");
    GraphicControl12->OnClick = [this](TObject *s) { GraphicControl1Click(s); };

    Btn_KSCZ_Panel = ButtonPanel(this, 500, 104, 130, 60, clBtnText);
    GraphicControl13 = SkinButton(this, Btn_KSCZ_Panel, "portal_recharge");
    GraphicControl13->OnClick = [this](TObject *s) { GraphicControl13Click(s); };

    Panel2 = ButtonPanel(this, 785, 104, 130, 60, clBtnText);
    GraphicControl14 = SkinButton(this, Panel2, "portal_service");
    GraphicControl14->OnClick = [this](TObject *s) { GraphicControl14Click(s); };

    Panel3 = ButtonPanel(this, 915, 104, 130, 60, clBtnText);
    GraphicControl15 = SkinButton(this, Panel3, "portal_forum");
    GraphicControl15->OnClick = [this](TObject *s) { GraphicControl15Click(s); };

    Edit1 = new TEdit(this);
    Edit1->SetBounds(120, 584, 366, 21);
    Edit1->SetText("http://login.lanternfall.example/tarvessa/login.html");
    Edit1->SetParent(this);

    UpdateButton = new TButton(this);
    UpdateButton->SetBounds(780, 580, 70, 24);
    UpdateButton->OnClick = [this](TObject *s) { UpdateButtonClick(s); };
    UpdateButton->SetVisible(false);
    UpdateButton->SetParent(this);

    LaterButton = new TButton(this);
    LaterButton->SetBounds(856, 580, 90, 24);
    LaterButton->OnClick = [this](TObject *s) { LaterButtonClick(s); };
    LaterButton->SetVisible(false);
    LaterButton->SetParent(this);

    Button1 = new TButton(this);
    Button1->SetBounds(492, 582, 93, 25);
    Button1->SetCaption("起始页（GO）");
    Button1->OnClick = [this](TObject *s) { Button1Click(s); };
    Button1->SetParent(this);
}
