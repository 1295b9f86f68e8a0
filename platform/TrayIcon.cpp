/*
 * Keeps a tray icon's picture, hint and visibility and forwards them to a peer that is asked for
 * at most once. The picture and hint are stored first, so values set early reach the peer when
 * SetVisible or HostAvailable first needs it. Clicks and the loss of the tray travel the other
 * way, from the peer to the event handlers.
 */
#include "platform/TrayIcon.h"

#include "platform/Backend.h"

std::unique_ptr<ITrayPeer> IBackend::CreateTrayPeer(TTrayIcon *) {
    return nullptr;
}

TTrayIcon::TTrayIcon(TComponent *AOwner) : TComponent(AOwner) {}

TTrayIcon::~TTrayIcon() = default;

// The peer is made on first use, so an icon that is never shown costs no connection to the
// desktop's tray.
ITrayPeer *TTrayIcon::Peer() {
    if (!FPeerTried) {
        // Set before the attempt, so a desktop without a tray is not asked again.
        FPeerTried = true;
        if (IBackend *b = Backend())
            FPeer = b->CreateTrayPeer(this);
        if (FPeer) {
            FPeer->SetIcon(FIcon);
            FPeer->SetHint(FHint);
        }
    }
    return FPeer.get();
}

void TTrayIcon::SetVisible(bool visible) {
    if (FVisible == visible)
        return;
    FVisible = visible;
    if (ITrayPeer *p = Peer())
        p->SetVisible(visible);
}

void TTrayIcon::SetIcon(const TBitmap &icon) {
    FIcon.Assign(icon);
    if (FPeer)
        FPeer->SetIcon(FIcon);
}

void TTrayIcon::SetHint(const std::string &hint) {
    FHint = hint;
    if (FPeer)
        FPeer->SetHint(hint);
}

void TTrayIcon::MenuChanged() {
    if (FPeer)
        FPeer->MenuChanged();
}

bool TTrayIcon::HostAvailable() const {
    auto *self = const_cast<TTrayIcon *>(this);
    ITrayPeer *p = self->Peer();
    return p && p->HostAvailable();
}

void TTrayIcon::Click() {
    if (OnClick)
        OnClick(this);
}

void TTrayIcon::HostLost() {
    if (FVisible && OnHostLost)
        OnHostLost(this);
}
