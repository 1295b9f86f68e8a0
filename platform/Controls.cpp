/*
 * Implements the controls' shared behaviour: parenting, alignment, painting and mouse input. A
 * windowed control may have a native peer, which receives its state; windowless children have none
 * and are drawn and given mouse input by their parent. Changes of bounds or visibility are stored
 * first, then passed to the peer or turned into repaints, and finally the parent realigns its
 * children. Input enters through the Dispatch methods, which choose a windowless child or the
 * window itself using the hover and capture pointers.
 */
#include "platform/Controls.h"

#include <algorithm>

namespace {
// Swallows drawing for controls that have no window to draw on yet.
class TNullCanvas final : public TCanvas {
protected:
    void DoDrawBitmap(const TRect &, const TBitmap &, bool, const TRect &) override {}
    void DoDrawKeyed(const TRect &, const TBitmap &, TColor, TColor, const TRect &) override {}
    void DoFillRect(const TRect &, TColor) override {}
    void DoTextOut(int, int, const std::string &, const TFont &, const TRect &) override {}
};
TNullCanvas gNullCanvas;
} // namespace

// ---------------------------------------------------------------------------------------------
TControl::TControl(TComponent *AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl *parent) {
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = parent;
    if (FParent) {
        // The control has to be in the parent's list before Realign, which places only the
        // children it finds there.
        FParent->InsertControl(this);
        if (FAlign != TAlign::alNone)
            FParent->Realign();
        Invalidate();
    }
}

void TControl::SetBounds(int left, int top, int width, int height) {
    TRect old = FBounds;
    // Negative sizes become zero, and the comparison uses the clamped value, so asking for width
    // -5 twice changes nothing the second time.
    TRect now = Bounds(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (now == old)
        return;
    FBounds = now;
    // A windowless control is drawn on its parent, so both the area it left and the area it now
    // covers need repainting.
    if (FParent && !IsWindowed()) {
        FParent->InvalidateRect(old);
        FParent->InvalidateRect(now);
    }
    BoundsChanged(old);
    // When the parent's Realign is itself the caller, its FRealigning flag makes this nested call
    // return at once.
    if (FParent && FAlign != TAlign::alNone && FAlign != TAlign::alCustom)
        FParent->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible)
        return;
    FVisible = visible;
    VisibleChanged();
    if (FParent) {
        if (!IsWindowed())
            FParent->InvalidateRect(FBounds);
        // Realign skips hidden children, so hiding an aligned control gives its space to the
        // others and showing it takes the space back.
        if (FAlign != TAlign::alNone)
            FParent->Realign();
    }
}

// Visible reports the control's own flag alone; this also needs each parent up the chain to be
// visible.
bool TControl::Showing() const {
    for (const TControl *c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetAlign(TAlign align) {
    FAlign = align;
    if (FParent)
        FParent->Realign();
}

TPoint TControl::ClientToScreen(TPoint p) const {
    p.x += FBounds.Left;
    p.y += FBounds.Top;
    // Bounds are relative to the parent, so the corners add up: point 5,5 in a control at 10,20 on
    // a form at 100,200 gives 115,225. The outermost control's bounds must be screen coordinates
    // for this to hold.
    for (const TWinControl *c = FParent; c; c = c->Parent()) {
        p.x += c->Left();
        p.y += c->Top();
    }
    return p;
}

void TControl::Invalidate() {
    if (FParent)
        FParent->InvalidateRect(FBounds);
}

void TControl::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
}
void TControl::MouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(this);
}
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}
void TControl::Click() {
    if (OnClick)
        OnClick(this);
}
void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

// ---------------------------------------------------------------------------------------------
TGraphicControl::TGraphicControl(TComponent *AOwner) : TControl(AOwner) {}

TCanvas &TGraphicControl::Canvas() {
    if (!Parent())
        return gNullCanvas;
    // Inside PaintWindow: keep to the canvas and the clip of that paint.
    if (Parent()->FPainting == this)
        return *Parent()->FPaintCanvas;
    TCanvas &c = Parent()->Canvas();
    c.SetTarget(BoundsRect());
    return c;
}

// ---------------------------------------------------------------------------------------------
TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Children owned elsewhere must not point back at a dead parent.
    for (TControl *c : std::vector<TControl *>(FControls))
        c->SetParent(nullptr);
    FPeer.reset();
}

void TWinControl::InsertControl(TControl *c) {
    FControls.push_back(c);
}

void TWinControl::RemoveControl(TControl *c) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
    // Hover and capture are plain pointers; left set, the next mouse message would call a control
    // that is gone or belongs to another parent.
    if (FHover == c)
        FHover = nullptr;
    if (FCapture == c)
        FCapture = nullptr;
}

std::unique_ptr<IControlPeer> TWinControl::NewPeer(IBackend &backend) {
    return backend.CreatePanelPeer(this);
}

void TWinControl::CreatePeer() {
    IBackend *backend = Backend();
    if (!backend || FPeer)
        return;
    // NewPeer may return nothing, and the control then goes on without a peer. PeerCreated runs
    // only after this check, so overrides can use their peer without testing it.
    FPeer = NewPeer(*backend);
    if (!FPeer)
        return;
    if (FHasFont)
        FPeer->SetFont(FFont);
    if (!FEnabled)
        FPeer->SetEnabled(false);
    PeerCreated();
    // Bounds and visibility come last, so the window appears in its place with font, enabled state
    // and the control's own content already set.
    FPeer->SetBounds(BoundsRect());
    FPeer->SetVisible(Visible());
}

void TWinControl::SetParent(TWinControl *parent) {
    TControl::SetParent(parent);
    // The font is inherited before the peer is made, so CreatePeer can hand it over. A control
    // that already has a font keeps it here.
    if (parent && ParentFont && parent->FHasFont && !FHasFont)
        SetFont(parent->FFont);
    if (parent && parent->Peer() && !FPeer)
        CreatePeer();
}

void TWinControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (FPeer)
        FPeer->SetEnabled(enabled);
}

void TWinControl::SetFont(const TFont &font) {
    FFont = font;
    FHasFont = true;
    if (FPeer)
        FPeer->SetFont(font);
    // The font travels down through windowed children as long as ParentFont is set, replacing a
    // font they already had. A child with ParentFont off stops it for its own subtree.
    for (TControl *c : FControls)
        if (c->IsWindowed()) {
            auto *w = static_cast<TWinControl *>(c);
            if (w->ParentFont)
                w->SetFont(font);
        }
}

std::vector<TWinControl *> TWinControl::TabList() const {
    std::vector<TWinControl *> list;
    for (TControl *c : FControls)
        if (c->IsWindowed() && static_cast<TWinControl *>(c)->TabStop)
            list.push_back(static_cast<TWinControl *>(c));
    // Children without a place keep their creation order behind those that have one.
    std::stable_sort(list.begin(), list.end(), [](TWinControl *a, TWinControl *b) {
        // As unsigned numbers, negative places become very large: -1 turns into 4294967295 and
        // sorts behind 0, 1 and 2. Equal places keep their list order because the sort is stable.
        unsigned ka = unsigned(a->FTabOrder), kb = unsigned(b->FTabOrder);
        return ka < kb;
    });
    return list;
}

void TWinControl::BoundsChanged(const TRect &old) {
    if (FPeer)
        FPeer->SetBounds(BoundsRect());
    // Children are placed relative to this window, so a mere move leaves their layout valid.
    if (old.Width() != Width() || old.Height() != Height())
        Realign();
}

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    if (FPeer)
        FPeer->SetVisible(Visible());
}

void TWinControl::SetColor(TColor c) {
    FColor = c;
    Invalidate();
}

void TWinControl::Invalidate() {
    InvalidateRect(ClientRect());
}

void TWinControl::InvalidateRect(const TRect &r) {
    // Without a peer there is nothing on screen to repaint, so the request is dropped.
    if (FPeer)
        FPeer->Invalidate(r);
}

void TWinControl::Update() {
    if (FPeer)
        FPeer->Update();
}

void TWinControl::SetFocus() {
    if (FPeer)
        FPeer->SetFocus();
}

bool TWinControl::Focused() const {
    return FPeer && FPeer->Focused();
}

void TWinControl::FocusEntered() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::Painted() {
    if (OnPaint)
        OnPaint(this);
}

TCanvas &TWinControl::Canvas() {
    // An override wins over the peer's own canvas; a control with neither gets the canvas that
    // discards drawing, so callers need no null check.
    if (FCanvasOverride)
        return *FCanvasOverride;
    if (FPeer)
        if (TCanvas *c = FPeer->Canvas())
            return *c;
    return gNullCanvas;
}

void TWinControl::PaintWindow(TCanvas &canvas, const TRect &area) {
    canvas.ResetTarget(ClientRect());
    canvas.BrushColor = FColor;
    canvas.FillRect(area);
    // Children are painted in list order, so a later one covers an earlier one; GraphicAt searches
    // backwards to find the one on top. Windowed children are left out because their own peers
    // show them.
    for (TControl *c : FControls) {
        if (c->IsWindowed() || !c->Visible())
            continue;
        if (Intersect(c->BoundsRect(), area).Empty())
            continue;
        auto *g = static_cast<TGraphicControl *>(c);
        // The origin stays at the control's corner even when only part of it is repainted.
        canvas.SetTarget(g->BoundsRect(), Intersect(g->BoundsRect(), area));
        // Clears the paint state when each child is done, even if Paint throws; otherwise Canvas()
        // would later return a canvas whose paint is over.
        struct PaintScope {
            TWinControl *w;
            ~PaintScope() {
                w->FPainting = nullptr;
                w->FPaintCanvas = nullptr;
            }
        } scope{this};
        FPainting = g;
        FPaintCanvas = &canvas;
        g->Paint();
    }
    // The last child left its own origin and clip on the canvas; whoever draws next expects the
    // whole window.
    canvas.ResetTarget(ClientRect());
}

void TWinControl::Realign() {
    // Placing a child can call back into this method through SetBounds; the flag keeps one layout
    // pass from starting another inside it.
    if (FRealigning)
        return;
    FRealigning = true;
    // The space still free, in this window's own coordinates. Each placed child cuts a strip from
    // it.
    TRect r{Padding.Left, Padding.Top, Width() - Padding.Right, Height() - Padding.Bottom};
    auto place = [](TControl *c, int l, int t, int w, int h) { c->SetBounds(l, t, w, h); };
    // The order of passes decides who gets the corners: top and bottom take the full width before
    // left and right share the remaining height. In a 200 by 100 window without padding, a top
    // child 20 high and a left child 50 wide leave 50,20 to 200,100.
    for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight}) {
        for (TControl *c : FControls) {
            if (c->Align() != pass || !c->Visible())
                continue;
            switch (pass) {
            case TAlign::alTop:
                place(c, r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case TAlign::alBottom:
                place(c, r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                place(c, r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case TAlign::alRight:
                place(c, r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            default:
                break;
            }
        }
    }
    // Client children come last and get what is left. Several of them receive the same rectangle
    // and overlap, and a size that has gone negative becomes zero.
    for (TControl *c : FControls)
        if (c->Align() == TAlign::alClient && c->Visible())
            place(c, r.Left, r.Top, r.Width() > 0 ? r.Width() : 0, r.Height() > 0 ? r.Height() : 0);
    FRealigning = false;
}

TControl *TWinControl::GraphicAt(int x, int y) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl *c = *it;
        if (!c->IsWindowed() && c->Visible() && c->BoundsRect().Contains(x, y))
            return c;
    }
    return nullptr;
}

void TWinControl::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TControl *target = GraphicAt(x, y);
    if (target) {
        // A left press makes the child the receiver of later moves and of the release, even when
        // the pointer has left it. Other buttons do not capture.
        if (button == TMouseButton::mbLeft)
            FCapture = target;
        target->MouseDown(button, shift, x - target->Left(), y - target->Top());
        return;
    }
    FSelfPressed = button == TMouseButton::mbLeft;
    MouseDown(button, shift, x, y);
}

void TWinControl::DispatchDblClick(int x, int y) {
    // The child gets no coordinates with a double click, and neither press nor capture state
    // changes here.
    if (TControl *target = GraphicAt(x, y))
        target->DblClick();
    else
        DblClick();
}

void TWinControl::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Kept in a local because the capture is cleared before the handlers run, while the click test
    // below still needs to know which child was pressed.
    TControl *pressed = FCapture;
    // A left press on the window's own surface captures the window: the release is the
    // window's even over a windowless child, which must not take it for its own click.
    TControl *target = pressed;
    if (!target && !(FSelfPressed && button == TMouseButton::mbLeft))
        target = GraphicAt(x, y);
    if (button == TMouseButton::mbLeft)
        FCapture = nullptr;
    if (target) {
        int cx = x - target->Left(), cy = y - target->Top();
        target->MouseUp(button, shift, cx, cy);
        // A click needs the left press and release on the same child: dragging off it before
        // letting go still gives it MouseUp, but no Click.
        if (button == TMouseButton::mbLeft && target == pressed &&
            target->ClientRect().Contains(cx, cy))
            target->Click();
        return;
    }
    // The flag is copied and cleared before MouseUp runs, so a handler that dispatches further
    // input does not find the old press still held.
    bool wasPressed = FSelfPressed;
    FSelfPressed = false;
    MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbLeft && wasPressed && ClientRect().Contains(x, y))
        Click();
}

void TWinControl::DispatchMouseMove(TShiftState shift, int x, int y) {
    TControl *under = GraphicAt(x, y);
    if (under != FHover) {
        TControl *old = FHover;
        // Updated before the handlers are called, so a move dispatched from inside one compares
        // against the new child and does not repeat the leave and enter. The old child hears of
        // the leave before the new one hears of the enter.
        FHover = under;
        if (old)
            old->MouseLeave();
        if (under)
            under->MouseEnter();
    }
    // Hover follows the pointer, but moves go to the captured child. Its coordinates may then lie
    // outside it: with the child at 50,50 and the pointer at 40,60 it receives -10,10.
    TControl *target = FCapture ? FCapture : under;
    if (target)
        target->MouseMove(shift, x - target->Left(), y - target->Top());
    else
        MouseMove(shift, x, y);
}

void TWinControl::DispatchMouseLeave() {
    if (FHover) {
        TControl *old = FHover;
        // Cleared first, so a second leave arriving from the handler finds nothing hovered and the
        // child is told once.
        FHover = nullptr;
        old->MouseLeave();
    }
}
