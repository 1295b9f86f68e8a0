#pragma once
// A desktop stand-in for tests without a display: every windowed control gets a peer that
// remembers what was asked of it, dialogs and message boxes answer as the test sets them, and
// the tray has a host or not as the test says. Nothing here draws or opens a window.

#include "platform/Backend.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/TrayIcon.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A window's peer. Its handle is its own address, so tests can tell windows apart; it counts
// minimise requests and records repaint requests in the list its backend gave it.
class FakePeer : public IControlPeer {
public:
    explicit FakePeer(std::vector<TRect> &invalidated) : FInvalidated(invalidated) {}
    HWND Handle() const override { return reinterpret_cast<HWND>(const_cast<FakePeer *>(this)); }
    void SetBounds(const TRect &) override {}
    void SetVisible(bool) override {}
    void Invalidate(const TRect &area) override { FInvalidated.push_back(area); }
    void Update() override {}
    TCanvas *Canvas() override { return nullptr; }
    void SetFocus() override {}
    bool Focused() const override { return false; }
    void Minimize() override { ++Minimized; }
    int Minimized = 0;

private:
    std::vector<TRect> &FInvalidated;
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
    std::vector<FakePeer *> Peers;
    // The repaint requests of the watched control's peer; those of every other peer go to
    // `ignored`.
    TWinControl *watched = nullptr;
    std::vector<TRect> invalidated;
    std::vector<TRect> ignored;
    // What a modal dialog's loop does while it runs; nothing unless a test says.
    std::function<void()> OnRunLoop;

    std::unique_ptr<IControlPeer> CreatePeer(TWinControl *control, TPeerKind) override {
        auto p = std::make_unique<FakePeer>(control == watched ? invalidated : ignored);
        Peers.push_back(p.get());
        return p;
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
};

// Makes a backend the application's for one scope.
struct BackendScope {
    explicit BackendScope(IBackend *b) { SetBackend(b); }
    ~BackendScope() { SetBackend(nullptr); }
};
