#pragma once
// Controls: windowless graphic controls that draw on their parent, and windowed controls
// that own a native peer. Bounds and visibility live here; the peer mirrors them.

#include "platform/Backend.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWinControl;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

using TMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);

    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    TRect BoundsRect() const { return FBounds; }
    TRect ClientRect() const { return TRect{0, 0, Width(), Height()}; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible too.
    bool Showing() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    // Screen position of a point in this control's coordinates.
    TPoint ClientToScreen(TPoint p) const;
    TPoint ClientOrigin() const { return ClientToScreen({0, 0}); }

    // A paint request for the control's area.
    virtual void Invalidate();

    // Shown as a tooltip while the pointer rests on the control; empty for none.
    std::string Hint;

    // Published pointer events, assigned by forms.
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // Pointer notifications, raised by the parent's dispatch in this control's coordinates.
    // The defaults call the published events above.
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void Click();
    virtual void DblClick();

    virtual bool IsWindowed() const { return false; }

protected:
    virtual void BoundsChanged(const TRect & /*old*/) {}
    virtual void VisibleChanged() {}

private:
    TWinControl *FParent = nullptr;
    TRect FBounds{};
    bool FVisible = true;
    TAlign FAlign = TAlign::alNone;
};

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent *AOwner);
    // The parent's canvas pointed at this control's bounds. Never null: without a parent
    // window the drawing goes nowhere.
    TCanvas &Canvas();
    virtual void Paint() {}
};

struct TPadding {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    IControlPeer *Peer() const { return FPeer.get(); }
    HWND Handle() const { return FPeer ? FPeer->Handle() : nullptr; }

    const std::vector<TControl *> &Controls() const { return FControls; }

    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TPadding Padding;

    void SetParent(TWinControl *parent) override;
    void SetVisible(bool visible) override;
    void Invalidate() override;
    void InvalidateRect(const TRect &r);
    void Update();

    void SetFocus();
    bool Focused() const;
    TNotifyEvent OnEnter;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // The place in its parent's tab order (0 is first); -1 until the design gives one. A
    // window whose children have places hands the focus round in that order.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }
    bool TabStop = true;
    // The windowed children that take the focus, in tab order.
    std::vector<TWinControl *> TabList() const;

    // The font the design chose. A windowed child takes its parent's when it is placed
    // (unless ParentFont is off); a window without one keeps the desktop's font.
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &font);
    bool HasFont() const { return FHasFont; }
    bool ParentFont = true;

    // Lays aligned children out in the client area less the padding.
    void Realign();

    // The drawing canvas: the peer's, or one a test supplies.
    TCanvas &Canvas();
    void SetCanvas(TCanvas *canvas) { FCanvasOverride = canvas; }

    // Paints the background and the windowless children that meet the area.
    virtual void PaintWindow(TCanvas &canvas, const TRect &area);

    // Pointer input on this window's own surface (not on child windows), in client
    // coordinates. Windowless children get it first; the window itself gets the rest.
    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DispatchMouseMove(TShiftState shift, int x, int y);
    void DispatchMouseLeave();
    // The second press of a double click: the control under the pointer gets DblClick.
    void DispatchDblClick(int x, int y);
    // The topmost visible windowless child under the point, or null.
    TControl *GraphicAt(int x, int y) const;

    // Called by the backend when the focus enters the native window.
    void FocusEntered();

    // Raised after every paint of this control's own surface, the way a subclassed window
    // procedure would see each paint message go by. A handler may repaint the control again;
    // that paint raises the event once more, so it must decide for itself when to stop.
    TNotifyEvent OnPaint;
    // Called by the backend once a paint of the native window has run.
    void Painted();

protected:
    // Asks the backend for this kind's peer: a panel's by default. A kind with more to
    // mirror keeps the typed peer it made; the control owns it through Peer().
    virtual std::unique_ptr<IControlPeer> NewPeer(IBackend &backend);
    // Creates the native peer when a backend exists and the parent has one; forms call it
    // from their constructor.
    void CreatePeer();
    virtual void PeerCreated() {}
    void BoundsChanged(const TRect &old) override;

private:
    friend class TControl;
    friend class TGraphicControl;
    void InsertControl(TControl *c);
    void RemoveControl(TControl *c);

    std::unique_ptr<IControlPeer> FPeer;
    std::vector<TControl *> FControls;
    TColor FColor = clBtnFace;
    TCanvas *FCanvasOverride = nullptr;
    TControl *FHover = nullptr;
    TControl *FCapture = nullptr;
    bool FEnabled = true;
    int FTabOrder = -1;
    TFont FFont;
    bool FHasFont = false;
    bool FSelfPressed = false;
    bool FRealigning = false;
    // The windowless child being painted by PaintWindow and the canvas it paints on, already
    // pointed at the child and clipped to the repainted area.
    TGraphicControl *FPainting = nullptr;
    TCanvas *FPaintCanvas = nullptr;
};
