#include "platform/win32/Win32Backend.h"

#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/TrayIcon.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32Network.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32UrlCache.h"

#include <cstdio>

namespace {

TRect RectOf(const w32::Box &b) {
    return TRect{b.Left, b.Top, b.Right, b.Bottom};
}

// The application's hook sees the platform's MSG; whatever it changes travels back.
bool Hook(w32::QueuedMessage &q) {
    // With no application object nobody can claim the message, so it is reported as unhandled.
    if (!Application)
        return false;
    MSG msg;
    msg.hwnd = static_cast<HWND>(q.Window);
    msg.message = q.Message;
    msg.wParam = q.WParam;
    msg.lParam = q.LParam;
    msg.time = q.Time;
    msg.pt = {q.X, q.Y};
    // Stays false if SafeCall returns without the hook having completed, so the message then
    // counts as unhandled.
    bool handled = false;
    Application->SafeCall([&] { handled = Application->HookMessage(msg); });
    // Only these four fields are copied back; time and pointer position are passed in but not
    // returned.
    q.Window = msg.hwnd;
    q.Message = msg.message;
    q.WParam = msg.wParam;
    q.LParam = msg.lParam;
    return handled;
}

// Opens a popup menu and runs the chosen item's click; the owner takes the menu's messages.
void RunPopupMenu(TPopupMenu &menu, int x, int y, w32::Handle owner) {
    std::vector<std::string> captions;
    std::vector<bool> checked;
    for (TMenuItem *item : menu.Items) {
        checked.push_back(item->CheckItem && item->Checked);
        if (IsMenuSeparator(item->Caption)) {
            captions.emplace_back();
            continue;
        }
        std::string caption = item->Caption;
        const std::string keys = ShortCutToText(item->ShortCut);
        if (!keys.empty())
            caption += "\t" + keys; // the system puts what follows a tab at the right
        captions.push_back(caption);
    }
    const int chosen = w32::PopupMenu(captions, checked, x, y, owner);
    if (chosen >= 0 && std::size_t(chosen) < menu.Items.size())
        Application->SafeCall([&] { menu.Items[std::size_t(chosen)]->Click(); });
}

// The tray icon's peer: the shell's notification area through a hidden window of its own.
class TWin32TrayPeer final : public ITrayPeer, private w32::TraySink {
public:
    // CreateTray gives null when its window cannot be made; Apply then does nothing and
    // HostAvailable answers false. The tray keeps this object as its sink, so the destructor must
    // destroy the tray.
    explicit TWin32TrayPeer(TTrayIcon *icon) : FIcon(icon), FTray(w32::CreateTray(this)) {}
    ~TWin32TrayPeer() override { w32::DestroyTray(FTray); }

    // Applies in both directions, since hiding must remove the icon. SetIcon and SetHint only
    // store their value while hidden; the next SetVisible(true) sends it.
    void SetVisible(bool visible) override {
        FVisible = visible;
        Apply();
    }
    void SetIcon(const TBitmap &icon) override {
        FPicture.Assign(icon);
        if (FVisible)
            Apply();
    }
    void SetHint(const std::string &hint) override {
        FHint = hint;
        if (FVisible)
            Apply();
    }
    // The menu is built from the items' captions each time it opens.
    void MenuChanged() override {}
    bool HostAvailable() const override { return FTray && w32::TrayHostAvailable(); }

private:
    void Apply() {
        if (!FTray)
            return;
        // ShowTrayIcon replaces both picture and tip on each call, so the full state is sent even
        // when one part changed. The pixels are borrowed from FPicture and are needed only until
        // the call returns.
        w32::TrayPicture p;
        p.Pixels = FPicture.Data();
        p.Width = FPicture.Width();
        p.Height = FPicture.Height();
        w32::ShowTrayIcon(FTray, FVisible, p, FHint);
    }
    void TraySelected() override {
        Application->SafeCall([&] { FIcon->Click(); });
    }
    // The tray's hidden window owns this menu, whereas the backend's own PopupMenu passes no
    // owner.
    void TrayMenu(int x, int y) override {
        if (FIcon->PopupMenu)
            RunPopupMenu(*FIcon->PopupMenu, x, y, FTray);
    }

    // Not owned: the peer calls into it and never deletes it, so it must stay alive while the tray
    // can report events.
    TTrayIcon *FIcon;
    w32::Handle FTray;
    TBitmap FPicture;
    std::string FHint;
    bool FVisible = false;
};

class TWin32Backend final : public IBackend {
public:
    std::unique_ptr<IControlPeer> CreatePanelPeer(TWinControl *panel) override {
        return CreateWin32PanelPeer(panel);
    }
    std::unique_ptr<IFormPeer> CreateFormPeer(TForm *form) override {
        return CreateWin32FormPeer(form);
    }
    std::unique_ptr<IEditPeer> CreateEditPeer(TEdit *edit) override {
        return CreateWin32EditPeer(edit);
    }
    std::unique_ptr<IButtonPeer> CreateButtonPeer(TButton *button) override {
        return CreateWin32ButtonPeer(button);
    }
    std::unique_ptr<ICheckBoxPeer> CreateCheckBoxPeer(TCheckBox *box) override {
        return CreateWin32CheckBoxPeer(box);
    }
    std::unique_ptr<IListBoxPeer> CreateListBoxPeer(TListBox *list) override {
        return CreateWin32ListBoxPeer(list);
    }
    std::unique_ptr<IBrowserPeer> CreateBrowserPeer(TWinControl *browser) override {
        return CreateWin32BrowserPeer(browser);
    }

    bool DecodePng(std::string_view bytes, TBitmap &into) override {
        int w = 0, h = 0;
        std::vector<std::uint32_t> px;
        // On failure the target bitmap keeps its old contents.
        if (!w32::DecodePng(bytes.data(), bytes.size(), w, h, px))
            return false;
        into.ReplacePixels(w, h, std::move(px));
        return true;
    }

    void RunLoop() override {
        // If termination was requested before the loop starts, it is not entered at all. Unlike
        // Hook, this needs Application to exist.
        if (!Application->Terminated())
            w32::RunLoop(&Hook);
    }
    void QuitLoop() override { w32::QuitLoop(); }
    void ProcessMessages() override { w32::ProcessMessages(&Hook); }

    void ShowError(const std::string &title, const std::string &text) override {
        // Written first, so the text is already on stderr while the box waits for the user.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        constexpr UINT kIconError = 0x10; // MB_ICONERROR
        w32::AskUser(nullptr, text, title, kIconError);
    }

    TRect ScreenRect() override { return RectOf(w32::ScreenRect()); }
    TRect WorkArea() override { return RectOf(w32::WorkArea()); }
    short GetKeyState(int vk) override { return w32::KeyState(vk); }
    bool IsChild(HWND parent, HWND child) override { return w32::IsChildOf(parent, child); }
    TPoint CursorPos() override {
        TPoint p;
        w32::CursorPos(p.x, p.y);
        return p;
    }
    void DebugOutput(const char *text) override { w32::DebugText(text); }

    void PopupMenu(TPopupMenu &menu, int x, int y) override { RunPopupMenu(menu, x, y, nullptr); }
    std::unique_ptr<ITrayPeer> CreateTrayPeer(TTrayIcon *icon) override {
        return std::make_unique<TWin32TrayPeer>(icon);
    }
    int IsDialogMessage(HWND dialog, MSG &msg) override {
        w32::QueuedMessage q;
        q.Window = msg.hwnd;
        q.Message = msg.message;
        q.WParam = msg.wParam;
        q.LParam = msg.lParam;
        q.Time = msg.time;
        q.X = msg.pt.x;
        q.Y = msg.pt.y;
        return w32::DialogMessage(dialog, q) ? 1 : 0;
    }
    void AfterFirstPaint(TWinControl *control, std::function<void()> work) override {
        w32::AfterFirstPaint(control ? control->Handle() : nullptr,
                             [work = std::move(work)] { Application->SafeCall(work); });
    }
    void RunAfter(unsigned milliseconds, std::function<void()> work) override {
        w32::RunAfter(milliseconds, std::move(work));
    }
    int MessageBox(TForm *owner, const std::string &text, const std::string &caption,
                   UINT type) override {
        return w32::AskUser(owner ? owner->Handle() : nullptr, text, caption, type);
    }
};

// The setters below receive plain addresses of these objects, so they must live as long as the
// program uses the platform layer.
TWin32Backend gBackend;
TWin32Shell gShell;
TWin32NetworkAdapters gAdapters;

} // namespace

bool InstallWin32Backend() {
    SetBackend(&gBackend);
    // The system services the forms reach through the platform: the desktop shortcut, the
    // adapter address and the cache the cleaner empties.
    SetShell(&gShell);
    SetNetworkAdapters(&gAdapters);
    InstallWin32UrlCache();
    return true;
}
