#pragma once
// A desktop stand-in for tests without a display: every windowed control gets a peer that
// remembers what was asked of it, dialogs and message boxes answer as the test sets them, and
// the tray has a host or not as the test says. Nothing here draws or opens a window.

#include "platform/Backend.h"
#include "platform/CheckBox.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ListBox.h"
#include "platform/StdCtrls.h"
#include "platform/TrayIcon.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A window's peer of any kind. Its handle is its own address, so tests can tell windows apart;
// it records repaint requests in the list its backend gave it and ignores everything else.
template <class Kind> class FakePeerOf : public Kind {
public:
    explicit FakePeerOf(std::vector<TRect> &invalidated) : FInvalidated(invalidated) {}
    HWND Handle() const override { return reinterpret_cast<HWND>(const_cast<FakePeerOf *>(this)); }
    void SetBounds(const TRect &) override {}
    void SetVisible(bool) override {}
    void Invalidate(const TRect &area) override { FInvalidated.push_back(area); }
    void Update() override {}
    TCanvas *Canvas() override { return nullptr; }
    void SetFocus() override {}
    bool Focused() const override { return false; }
    void SetEnabled(bool) override {}
    void SetFont(const TFont &) override {}

private:
    std::vector<TRect> &FInvalidated;
};

// A form's peer also counts minimise requests.
class FakePeer : public FakePeerOf<IFormPeer> {
public:
    using FakePeerOf::FakePeerOf;
    void SetText(const std::string &) override {}
    void SetColorKey(bool, TColor) override {}
    void SetMinSize(int, int) override {}
    void Minimize() override { ++Minimized; }
    void SetModal(bool) override {}
    void SetCursor(int) override {}
    void BeginMoveDrag() override {}
    void BeginResizeDrag(long) override {}
    int Minimized = 0;
};

struct FakeEditPeer : FakePeerOf<IEditPeer> {
    using FakePeerOf::FakePeerOf;
    void SetText(const std::string &) override {}
    std::string Text() const override { return {}; }
};
struct FakeButtonPeer : FakePeerOf<IButtonPeer> {
    using FakePeerOf::FakePeerOf;
    void SetText(const std::string &) override {}
};
struct FakeCheckBoxPeer : FakePeerOf<ICheckBoxPeer> {
    using FakePeerOf::FakePeerOf;
    void SetText(const std::string &) override {}
    void SetChecked(bool) override {}
};
struct FakeListBoxPeer : FakePeerOf<IListBoxPeer> {
    using FakePeerOf::FakePeerOf;
    void AddItem(const std::string &) override {}
    void ClearItems() override {}
    void SetItemHeight(int) override {}
};
// A browser window without an engine: its control stays as it would with no backend.
struct FakeBrowserPeer : FakePeerOf<IBrowserPeer> {
    using FakePeerOf::FakePeerOf;
    IWebEngine *WebEngine() override { return nullptr; }
};

// A tray icon whose notification-area host comes and goes with the backend's flag.
class FakeTray : public ITrayPeer {
public:
    explicit FakeTray(bool &host) : FHost(host) {}
    void SetVisible(bool) override {}
    void SetIcon(const TBitmap &) override {}
    void SetHint(const std::string &) override {}
    bool HostAvailable() const override { return FHost; }

private:
    bool &FHost;
};

class FakeBackend : public IBackend {
public:
    // A message box that was shown.
    struct Box {
        TForm *owner;
        std::string text, caption;
        UINT type;
    };

    // What dialog processing answers, and which windows it was asked about.
    int DialogAnswer = 1;
    std::vector<HWND> DialogAsked;
    bool CtrlDown = false;
    bool TrayHost = true;
    int BoxAnswer = IDNO;
    std::vector<Box> Boxes;
    // The forms' peers, in the order they were made.
    std::vector<FakePeer *> Peers;
    // The repaint requests of the watched control's peer; those of every other peer go to
    // `ignored`.
    TWinControl *watched = nullptr;
    std::vector<TRect> invalidated;
    std::vector<TRect> ignored;
    // What a modal dialog's loop does while it runs; nothing unless a test says.
    std::function<void()> OnRunLoop;

    std::unique_ptr<IControlPeer> CreatePanelPeer(TWinControl *panel) override {
        return Make<FakePeerOf<IControlPeer>>(panel);
    }
    std::unique_ptr<IFormPeer> CreateFormPeer(TForm *form) override {
        auto p = Make<FakePeer>(form);
        Peers.push_back(p.get());
        return p;
    }
    std::unique_ptr<IEditPeer> CreateEditPeer(TEdit *edit) override {
        return Make<FakeEditPeer>(edit);
    }
    std::unique_ptr<IButtonPeer> CreateButtonPeer(TButton *button) override {
        return Make<FakeButtonPeer>(button);
    }
    std::unique_ptr<ICheckBoxPeer> CreateCheckBoxPeer(TCheckBox *box) override {
        return Make<FakeCheckBoxPeer>(box);
    }
    std::unique_ptr<IListBoxPeer> CreateListBoxPeer(TListBox *list) override {
        return Make<FakeListBoxPeer>(list);
    }
    std::unique_ptr<IBrowserPeer> CreateBrowserPeer(TWinControl *browser) override {
        return Make<FakeBrowserPeer>(browser);
    }
    bool DecodePng(std::string_view, TBitmap &) override { return false; }
    void RunLoop() override {
        if (OnRunLoop)
            OnRunLoop();
    }
    void QuitLoop() override {}
    void ProcessMessages() override {}
    void ShowError(const std::string &, const std::string &) override {}
    TRect ScreenRect() override { return {0, 0, 1920, 1080}; }
    TRect WorkArea() override { return {0, 0, 1920, 1040}; }
    short GetKeyState(int vk) override {
        return vk == VK_CONTROL && CtrlDown ? short(-32768) : short(0);
    }
    bool IsChild(HWND, HWND) override { return false; }
    TPoint CursorPos() override { return {}; }
    void DebugOutput(const char *) override {}
    std::unique_ptr<ITrayPeer> CreateTrayPeer(TTrayIcon *) override {
        return std::make_unique<FakeTray>(TrayHost);
    }
    int MessageBox(TForm *owner, const std::string &text, const std::string &caption,
                   UINT type) override {
        Boxes.push_back({owner, text, caption, type});
        return BoxAnswer;
    }
    int IsDialogMessage(HWND dialog, MSG &) override {
        DialogAsked.push_back(dialog);
        return DialogAnswer;
    }

private:
    template <class Peer> std::unique_ptr<Peer> Make(const TWinControl *control) {
        return std::make_unique<Peer>(control == watched ? invalidated : ignored);
    }
};

// Makes a backend the application's for one scope.
struct BackendScope {
    explicit BackendScope(IBackend *b) { SetBackend(b); }
    ~BackendScope() { SetBackend(nullptr); }
};
