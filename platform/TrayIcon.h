#pragma once
// A tray icon: a small picture in the desktop's notification area, with a click handler and a
// context menu. It keeps its own state; a backend peer shows it on whatever tray the desktop
// has, if any.

#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <memory>
#include <string>

class TPopupMenu;
class TTrayIcon;

class ITrayPeer {
public:
    virtual ~ITrayPeer() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetIcon(const TBitmap &icon) = 0;
    virtual void SetHint(const std::string &hint) = 0;
    // The menu's captions changed while the icon may be shown.
    virtual void MenuChanged() {}
    // Whether the desktop has a tray that can show the icon right now.
    virtual bool HostAvailable() const = 0;
};

class TTrayIcon : public TComponent {
public:
    explicit TTrayIcon(TComponent *AOwner);
    ~TTrayIcon() override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The picture; the icon keeps a copy.
    void SetIcon(const TBitmap &icon);
    const TBitmap &Icon() const { return FIcon; }
    void SetHint(const std::string &hint);
    const std::string &Hint() const { return FHint; }

    // The context menu (not owned).
    TPopupMenu *PopupMenu = nullptr;
    void MenuChanged();
    // A primary click on the icon.
    TNotifyEvent OnClick;
    // The tray that showed the icon went away while the icon was visible.
    TNotifyEvent OnHostLost;

    // Whether the desktop has a tray to show the icon in. Without a backend there is none.
    bool HostAvailable() const;

    // Called by the peer.
    void Click();
    void HostLost();

private:
    ITrayPeer *Peer();
    std::unique_ptr<ITrayPeer> FPeer;
    bool FPeerTried = false;
    bool FVisible = false;
    TBitmap FIcon;
    std::string FHint;
};
