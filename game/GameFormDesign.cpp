// The game window's design: controls, places, sizes, captions and pictures, in the order they
// are created (later ones paint over earlier ones).

#include "controls/Pictures.h"
#include "game/GameForm.h"

#include <string>

namespace {

TPanel *MaroonPanel(TForm2 *form, TWinControl *parent) {
    auto *p = new TPanel(form);
    p->SetColor(clMaroon);
    p->SetParent(parent);
    return p;
}

TImage *Picture(TForm2 *form, TWinControl *parent, const char *file, bool stretch) {
    auto *i = new TImage(form);
    i->Stretch = stretch;
    LoadPicture(i->Picture, file);
    i->SetParent(parent);
    return i;
}

// Each button is 30 pixels square at the panel's top, so the caller picks only the left edge. The
// skin name gets a prefix: "menu" loads "caption_menu".
TGraphicControl1 *CaptionButton(TForm2 *form, TPanel *panel, int left, const char *skin) {
    auto *b = new TGraphicControl1(form);
    b->SetBounds(left, 0, 30, 30);
    LoadButtonSkins(*b, std::string("caption_") + skin);
    b->SetParent(panel);
    return b;
}

// Items are appended, so the order of calls is the order in the menu. A shortcut of 0 stands for
// no key, and separators pass nullptr because they have nothing to run.
TMenuItem *MenuItem(TForm2 *form, TPopupMenu *menu, const char *name, const char *caption,
                    TShortCut shortcut, TNotifyEvent click) {
    auto *item = new TMenuItem(form);
    item->Name = name;
    item->Caption = caption;
    item->ShortCut = shortcut;
    item->OnClick = std::move(click);
    menu->Add(item);
    return item;
}

} // namespace

// Runs first in the constructor and fills the control pointers that the other methods use
// unchecked. A parent has to be made before its children, and siblings that overlap depend on
// their order here.
void TForm2::LoadDesign() {
    Name = "Form2";
    SetCaption("Tarvo");
    BorderStyle = TBorderStyle::bsNone;
    Position = TPosition::poScreenCenter;
    DesignVisible = false;
    SetColor(clBlack);
    // The black band the padding leaves around the panels is the resize frame.
    Padding = TPadding{2, 2, 2, 2};
    // The design size adds up as 2 + 30 + 586 + 2 = 620 in height and 2 + 996 + 2 = 1000 in width.
    // FormCreate replaces it with a share of the work area.
    SetBounds(0, 0, 1000, 620);
    // SetWindowMode also hands these minimums to WindowModeBounds, so they bear on the normal
    // window's size as well.
    SetMinSize(800, 600);

    Panel1 = MaroonPanel(this, this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(2, 2, 996, 30);
    Panel1->Padding.Right = 5;
    Panel1->SetAlign(TAlign::alTop);
    Panel1->OnDblClick = [this](TObject *s) { Panel1DblClick(s); };
    Panel1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        Panel1MouseDown(s, b, sh, x, y);
    };
    Panel1->OnEnter = [this](TObject *s) { Panel1Enter(s); };
    Panel1->OnPaint = [this](TObject *s) { Panel1Paint(s); };

    Image3 = Picture(this, Panel1, "titlebar.png", true);
    Image3->Name = "Image3";
    Image3->SetAlign(TAlign::alClient);
    // The picture fills the title bar and takes the mouse there, so it repeats the panel's
    // double-click and drag handlers; both pairs end in SetWindowMode(smToggle) and DragWindow.
    Image3->OnDblClick = [this](TObject *s) { Image3DblClick(s); };
    Image3->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        Image3MouseDown(s, b, sh, x, y);
    };

    Panel3 = MaroonPanel(this, Panel1);
    Panel3->Name = "Panel3";
    // Four buttons at steps of 31 leave one pixel between them: the last starts at 93 and ends at
    // 123, inside the 124.
    Panel3->SetBounds(0, 0, 124, 30);
    Panel3->SetAlign(TAlign::alRight);
    GraphicControl14 = CaptionButton(this, Panel3, 0, "menu");
    GraphicControl14->Name = "GraphicControl14";
    GraphicControl13 = CaptionButton(this, Panel3, 31, "min");
    GraphicControl13->Name = "GraphicControl13";
    GraphicControl13->OnClick = [this](TObject *s) { GraphicControl13Click(s); };
    GraphicControl12 = CaptionButton(this, Panel3, 62, "max");
    GraphicControl12->Name = "GraphicControl12";
    GraphicControl12->OnClick = [this](TObject *s) { GraphicControl12Click(s); };
    // Shares its place with the maximise button, so just one of the two may show. It starts hidden
    // to match IsMaximized being false; SetWindowMode and ShowFullScreen swap the pair.
    GraphicControl15 = CaptionButton(this, Panel3, 62, "restore");
    GraphicControl15->Name = "GraphicControl15";
    GraphicControl15->Hide();
    GraphicControl15->OnClick = [this](TObject *s) { GraphicControl15Click(s); };
    GraphicControl11 = CaptionButton(this, Panel3, 93, "close");
    GraphicControl11->Name = "GraphicControl11";

    Panel4 = MaroonPanel(this, Panel1);
    Panel4->Name = "Panel4";
    Panel4->SetBounds(0, 0, 273, 30);
    Image2 = Picture(this, Panel4, "strip.png", true);
    Image2->Name = "Image2";
    Image2->SetBounds(136, 0, 137, 30);
    // The logo ends at 146 while the strip begins at 136; being made later, it covers the strip's
    // first ten pixels.
    Image1 = Picture(this, Panel4, "logo.png", false);
    Image1->Name = "Image1";
    Image1->SetBounds(0, 0, 146, 30);
    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    // The title runs to the group's right end, where the group clips it.
    Label1->SetBounds(152, 8, 273 - 152, 14);
    // A blank placeholder until a completed game page or a title change supplies the text.
    Label1->SetCaption("   ");
    Label1->Transparent = true;
    Label1->Font = TFont{"Tahoma", -11, clInfoBk};
    Label1->SetParent(Panel4);

    Panel2 = new TPanel(this);
    Panel2->Name = "Panel2";
    Panel2->SetBounds(2, 32, 996, 586);
    Panel2->SetColor(clInfoText);
    Panel2->FullRepaint = false;
    Panel2->SetParent(this);
    Panel2->SetAlign(TAlign::alClient);

    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->Name = "WebBrowser1";
    // Alignment does not place the browser; FitBrowser does, from Panel2's size. Code that resizes
    // Panel2 must call it afterwards, as FormResize, SetWindowMode and ShowFullScreen do.
    WebBrowser1->SetAlign(TAlign::alCustom);
    WebBrowser1->OnDocumentComplete = [this](TObject *s, const TWebFrame &f, const std::string &u) {
        WebBrowser1DocumentComplete(s, f, u);
    };
    WebBrowser1->OnDownloadComplete = [this](TObject *s) { WebBrowser1DownloadComplete(s); };
    WebBrowser1->OnTitleChange = [this](TObject *s, const std::string &t) {
        WebBrowser1TitleChange(s, t);
    };
    WebBrowser1->SetParent(Panel2);
    // The game plays on while its window is hidden to the tray, minimised or covered: its
    // timers keep the connection alive and the battle going.
    WebBrowser1->SetKeepsPaceHidden(true);
    // The page's own requests enter the same state machine as the full screen key, so both act on
    // one FFullScreen.
    WebBrowser1->OnFullScreenChange = [this](TObject *, bool full) {
        FullScreenInput(full ? TFullScreenInput::PageEnter : TFullScreenInput::PageLeave);
    };
    WebBrowser1->OnZoomWheel = [this](TObject *, int steps) {
        // Only the sign of steps counts: 3 zooms in by a single ZoomStep, and -3 zooms out by one.
        ChangeZoom(steps > 0 ? TZoomInput::In : TZoomInput::Out);
    };
    // Needs both Panel2 and WebBrowser1 to exist already.
    FitBrowser();

    // Over the page's top-left corner, made after the browser so that it lies above it.
    ZoomPanel = new TPanel(this);
    ZoomPanel->Name = "ZoomPanel";
    ZoomPanel->SetBounds(12, 12, 64, 26);
    ZoomPanel->SetColor(clBlack);
    ZoomPanel->SetParent(Panel2);
    // ApplyZoom shows it when a change is announced and a timer hides it again; loading the saved
    // level does not announce.
    ZoomPanel->Hide();
    ZoomLabel = new TLabel(this);
    ZoomLabel->Name = "ZoomLabel";
    ZoomLabel->SetBounds(8, 6, 52, 14);
    ZoomLabel->Transparent = true;
    ZoomLabel->Font = TFont{"Tahoma", -12, clWhite};
    ZoomLabel->SetCaption(ZoomLabelText(kZoomDefault));
    ZoomLabel->SetParent(ZoomPanel);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    // These captions are starting values. StartGameRequest may replace those of N1, N2, N3, N6 and
    // N7, and LoadSoundChoices sets the sound and screenshot ones by channel.
    N1 = MenuItem(this, PopupMenu1, "N1", "刷新", VK_F5, [this](TObject *s) { N1Click(s); });
    N2 = MenuItem(this, PopupMenu1, "N2", "隐藏/显示", VK_F9, [this](TObject *s) { N2Click(s); });
    N3 = MenuItem(this, PopupMenu1, "N3", "清理缓存", 0, [this](TObject *s) { N3Click(s); });
    N4 = MenuItem(this, PopupMenu1, "N4", "重置窗口", 0, [this](TObject *s) { N4Click(s); });
    N5 = MenuItem(this, PopupMenu1, "N5", "退出", 0, [this](TObject *s) { N5Click(s); });
    N8 = MenuItem(this, PopupMenu1, "N8", "-", 0, nullptr);
    N9 = MenuItem(this, PopupMenu1, "N9", "静音", VK_F8, [this](TObject *s) { N9Click(s); });
    // The click handlers flip the form's flags, and ApplySound then copies them into Checked, so
    // the mark follows Muted and not the click itself.
    N9->CheckItem = true;
    N10 = MenuItem(this, PopupMenu1, "N10", "隐藏时静音", 0, [this](TObject *s) { N10Click(s); });
    N10->CheckItem = true;
    N11 = MenuItem(this, PopupMenu1, "N11", "截图", VK_F12, [this](TObject *s) { N11Click(s); });
    // Wired here, once PopupMenu1 exists, because the menu button opens it; the close button asks
    // through ConfirmExit.
    GraphicControl14->OnClick = [this](TObject *s) { GraphicControl14Click(s); };
    GraphicControl11->OnClick = [this](TObject *s) { GraphicControl11Click(s); };

    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->Name = "PopupMenu2";
    // Ends the program at once through ExitSequence, whereas N5 with the same caption asks first.
    N6 = MenuItem(this, PopupMenu2, "N6", "退出", 0, [this](TObject *s) { N6Click(s); });
    N7 = MenuItem(this, PopupMenu2, "N7", "打开", 0, [this](TObject *s) { N7Click(s); });
    N12 = MenuItem(this, PopupMenu2, "N12", "-", 0, nullptr);
    N13 = MenuItem(this, PopupMenu2, "N13", "静音", 0, [this](TObject *s) { N13Click(s); });
    // Mirrors the same Muted flag as N9; ApplySound keeps the two marks equal.
    N13->CheckItem = true;

    TrayIcon1 = new TTrayIcon(this);
    TrayIcon1->Name = "TrayIcon1";
    TBitmap icon;
    LoadPicture(icon, "tray.png");
    TrayIcon1->SetIcon(icon);
    // The icon is not shown here: HideToTray shows it and ShowFromTray removes it.
    TrayIcon1->PopupMenu = PopupMenu2;
    TrayIcon1->OnClick = [this](TObject *s) { TrayIcon1Click(s); };
    TrayIcon1->OnHostLost = [this](TObject *s) { TrayIcon1HostLost(s); };

    // Set last because FormCreate and FormResize reach GraphicControl15, Panel2 and WebBrowser1,
    // which are null until the lines above have run.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnResize = [this](TObject *s) { FormResize(s); };
}
