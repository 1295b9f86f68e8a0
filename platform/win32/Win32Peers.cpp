/*
 * Connects the platform's controls to native windows in both directions. A control calls its peer,
 * which passes the call to the TWin32Window it owns and on to the w32 functions; the window
 * procedure reports back through the w32::Sink overrides, which run the control's handlers inside
 * Application->SafeCall. Panels and forms have a surface, a pixel backing with a canvas that the
 * control paints into, and the other kinds leave the painting to the native window. Destroying a
 * peer destroys its window, and the control is held as a plain pointer that must stay valid until
 * then.
 */
#include "platform/win32/Win32Peers.h"

#include "platform/CheckBox.h"
#include "platform/Forms.h"
#include "platform/ListBox.h"
#include "platform/StdCtrls.h"
#include "platform/web/WebEngine.h"
#include "platform/win32/Win32Canvas.h"
#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32WebEngine.h"
#include "platform/win32/webview2/WebView2Engine.h"

#include <vector>

namespace {

w32::Box BoxOf(const TRect &r) {
    return w32::Box{r.Left, r.Top, r.Right, r.Bottom};
}

// The system's values of the few messages a pointer report stands for.
constexpr TMouseButton kButtons[] = {TMouseButton::mbLeft, TMouseButton::mbRight,
                                     TMouseButton::mbMiddle};

// The native window of a windowed control, and for panels and forms the backing that the
// control's windowless children paint into.
class TWin32Window : public w32::Sink {
public:
    TWin32Window(TWinControl *control, w32::Kind kind, bool surface)
        : FControl(control), FSurface(surface) {
        w32::Handle parent = nullptr;
        if (TWinControl *p = control->Parent())
            parent = p->Handle();
        const bool top = kind == w32::Kind::Form || kind == w32::Kind::DialogForm;
        // The window gets this object as its sink while only the base part is built, so a report
        // that arrives during creation runs this class's overrides and not those of a derived
        // sink. A form is made without a parent even if its control has one.
        FWindow =
            w32::CreateWindowOf(kind, top ? nullptr : parent, BoxOf(control->BoundsRect()), this);
        if (FSurface)
            EnsureBacking();
    }
    // The window goes first, while the canvas and backing that a late paint would use still exist.
    // The canvas goes before the backing it was made on.
    ~TWin32Window() override {
        w32::DestroyWindowOf(FWindow);
        FCanvas.reset();
        w32::DestroyBacking(FBacking);
    }

    // The bridge hands out a void pointer; the cast gives it the platform's own HWND type, which
    // is what the peer interfaces return.
    HWND Window() const { return static_cast<HWND>(FWindow); }
    void Bounds(const TRect &b) {
        w32::SetBounds(FWindow, BoxOf(b));
        // The bounds are relative to the parent or the screen, but the area to repaint is in the
        // window's own coordinates and so starts at 0,0: bounds of 10,20,110,70 invalidate
        // 0,0,100,50.
        if (FSurface)
            Dirty(TRect{0, 0, b.Width(), b.Height()});
    }
    void Visible(bool visible) { w32::SetVisible(FWindow, visible); }
    void Dirty(const TRect &area) {
        // Without a surface there is nothing of the control's to repaint, so the request is
        // dropped, as it is for an empty area.
        if (FSurface && !area.Empty())
            w32::Invalidate(FWindow, BoxOf(area));
    }
    void Update() {
        if (w32::Visible(FWindow))
            w32::UpdateNow(FWindow);
    }
    // Null without a surface or when no backing could be made. The pointer must not be kept across
    // a change of size, because the next EnsureBacking replaces the canvas.
    TCanvas *Canvas() {
        if (!FSurface)
            return nullptr;
        EnsureBacking();
        return FCanvas.get();
    }
    void Focus() { w32::Focus(FWindow); }
    bool HasFocus() const { return w32::HasFocus(FWindow); }
    void Enable(bool enabled) { w32::Enable(FWindow, enabled); }
    void Font(const TFont &font) {
        // A surface is painted by its control, so the font goes only to windows that draw their
        // own text.
        if (!FSurface)
            w32::SetFont(FWindow, font.Name, font.Height);
    }

    // w32::Sink
    void PaintArea(const w32::Box &b) override {
        // The control may have changed size since the last paint, so the backing is brought up to
        // date before anything is drawn. Without a canvas the paint is skipped altogether,
        // AfterPaint included.
        EnsureBacking();
        if (!FCanvas)
            return;
        // Clipped to the client area, so the control is never asked to paint outside it; if
        // nothing is left, PaintWindow is not called but the steps after it still run.
        const TRect area =
            Intersect(TRect{b.Left, b.Top, b.Right, b.Bottom}, FControl->ClientRect());
        FCanvas->InPaint = true;
        if (!area.Empty())
            Application->SafeCall([&] { FControl->PaintWindow(*FCanvas, area); });
        FCanvas->InPaint = false;
        // GDI may still hold drawing calls back. They have to reach the bitmap before AfterPaint,
        // whose override in the form window hands the raw pixels to SetColorKey.
        w32::Flush();
        AfterPaint();
    }
    void Painted() override {
        Application->SafeCall([&] { FControl->Painted(); });
    }
    void PointerInput(w32::Pointer what, const w32::Keys &k, int x, int y) override {
        TShiftState s;
        s.Shift = k.Shift;
        s.Ctrl = k.Ctrl;
        s.Alt = k.Alt;
        s.Left = k.Left;
        s.Right = k.Right;
        s.Middle = k.Middle;
        TWinControl *c = FControl;
        using P = w32::Pointer;
        Application->SafeCall([&] {
            switch (what) {
            case P::LeftDown:
            case P::RightDown:
            case P::MiddleDown:
                // The enumerators come in threes, Down, Up and Double for each button, in the
                // button order of kButtons. Dividing the distance from LeftDown by 3 gives the
                // index: MiddleDown is 6, and 6 / 3 picks mbMiddle. Reordering either list breaks
                // this.
                c->DispatchMouseDown(kButtons[(int(what) - int(P::LeftDown)) / 3], s, x, y);
                break;
            case P::LeftUp:
            case P::RightUp:
            case P::MiddleUp:
                // The same sum counted from LeftUp: RightUp is 4, LeftUp is 1, and (4 - 1) / 3
                // picks index 1, mbRight.
                c->DispatchMouseUp(kButtons[(int(what) - int(P::LeftUp)) / 3], s, x, y);
                break;
            case P::LeftDouble:
            case P::RightDouble:
            case P::MiddleDouble:
                // The control learns neither which button was double-clicked nor the modifier
                // keys.
                c->DispatchDblClick(x, y);
                break;
            case P::Move:
                c->DispatchMouseMove(s, x, y);
                break;
            case P::Leave:
                c->DispatchMouseLeave();
                break;
            }
        });
    }
    void FocusIn() override {
        Application->SafeCall([&] { FControl->FocusEntered(); });
    }
    void Hover(int x, int y) override {
        Application->SafeCall([&] { ShowHintAt(x, y); });
    }

protected:
    // The hint of the control under the pointer (a windowless one, or this window's own).
    void ShowHintAt(int x, int y) {
        // A windowless child under the pointer decides alone: if its hint is empty, the tip is
        // removed and this window's own hint is not used in its place.
        const TControl *under = FControl->GraphicAt(x, y);
        const std::string &hint = under ? under->Hint : FControl->Hint;
        // Hover reports may repeat with the same hint, so the system's tooltip is touched only
        // when the text differs from the last one set.
        if (hint == FTip)
            return;
        FTip = hint;
        w32::SetTip(FWindow, FTip);
    }
    // Runs at the end of each PaintArea that had a canvas, when the drawing has been flushed and
    // the backing's pixels can be read.
    virtual void AfterPaint() {}
    const w32::Backing &Backing() const { return FBacking; }
    TWinControl *FControl;
    w32::Handle FWindow = nullptr;

private:
    // Makes the backing match the control's size and does nothing when it already does. It is
    // called before each use, not on resizing. A width or height of zero or less leaves the
    // earlier backing and canvas as they are.
    void EnsureBacking() {
        const int w = FControl->Width(), h = FControl->Height();
        if (w <= 0 || h <= 0 || (FBacking.Width == w && FBacking.Height == h))
            return;
        // The canvas refers to the backing, so it must go before the backing is replaced. If the
        // new one cannot be made, the canvas stays null, and PaintArea then paints nothing.
        FCanvas.reset();
        if (!w32::CreateBacking(FBacking, w, h))
            return;
        FCanvas = std::make_unique<TWin32Canvas>(FBacking, FWindow);
        w32::SetBackingOf(FWindow, &FBacking);
        // A new backing holds none of the control's picture, so the whole window is marked for
        // painting, not just the part a running PaintArea was given.
        w32::Invalidate(FWindow, w32::Box{0, 0, w, h});
    }

    bool FSurface;
    std::string FTip;
    w32::Backing FBacking;
    std::unique_ptr<TWin32Canvas> FCanvas;
};

// Joins the native window to a kind's peer interface.
template <class Kind> class TWin32PeerOf : public Kind {
public:
    // For kinds that need no reports beyond the common ones; the others use the protected
    // constructor to pass in a window class of their own.
    TWin32PeerOf(TWinControl *control, w32::Kind kind, bool surface)
        : FNative(std::make_unique<TWin32Window>(control, kind, surface)) {}

    HWND Handle() const override { return FNative->Window(); }
    void SetBounds(const TRect &bounds) override { FNative->Bounds(bounds); }
    void SetVisible(bool visible) override { FNative->Visible(visible); }
    void Invalidate(const TRect &area) override { FNative->Dirty(area); }
    void Update() override { FNative->Update(); }
    TCanvas *Canvas() override { return FNative->Canvas(); }
    void SetFocus() override { FNative->Focus(); }
    bool Focused() const override { return FNative->HasFocus(); }
    void SetEnabled(bool enabled) override { FNative->Enable(enabled); }
    void SetFont(const TFont &font) override { FNative->Font(font); }

protected:
    explicit TWin32PeerOf(std::unique_ptr<TWin32Window> native) : FNative(std::move(native)) {}
    w32::Handle Native() const { return FNative->Window(); }
    // The sole owner of the window object. Derived peers cast it back to the class they created it
    // with, so it must not be exchanged for another kind.
    std::unique_ptr<TWin32Window> FNative;
};

// ---------------------------------------------------------------------------------------------
// Forms: the window is its own sink, so it answers hit tests and close requests too.
class TWin32FormWindow final : public TWin32Window {
public:
    // The border style read here only decides how the window is first made;
    // TWin32FormPeer::SetVisible applies the style again at each showing.
    explicit TWin32FormWindow(TForm *form)
        : TWin32Window(form,
                       form->BorderStyle == TBorderStyle::bsDialog ? w32::Kind::DialogForm
                                                                   : w32::Kind::Form,
                       true),
          FForm(form) {}

    std::intptr_t HitTest(int x, int y) override {
        // Stands until HitTestAt has given an answer, so a call that ends early leaves the point
        // an ordinary client point.
        LRESULT ht = HTCLIENT;
        Application->SafeCall([&] { ht = FForm->HitTestAt(x, y); });
        return ht;
    }
    void Closing() override {
        // The form receives the request as a WM_CLOSE message, and nothing here closes or destroys
        // the window.
        Application->SafeCall([&] { FForm->Perform(WM_CLOSE, 0, 0); });
    }
    void Moved(int left, int top) override {
        // A report that repeats the position the form already has is not passed on, so the form is
        // not told of its own moves. A form at 40,30 hears of 40,31 but not of 40,30.
        if (left != FForm->Left() || top != FForm->Top())
            Application->SafeCall([&] { FForm->NativeMoved(left, top); });
    }
    void Resized(int width, int height) override {
        if (width != FForm->Width() || height != FForm->Height())
            Application->SafeCall([&] { FForm->NativeResized(width, height); });
    }
    // The key is kept because an attempt made before the backing has pixels counts as not applied,
    // and AfterPaint then repeats it with the stored colour.
    void Key(bool enabled, TColor key) {
        FKeyed = enabled;
        FKey = key;
        FApplied = false;
        if (!enabled)
            w32::SetColorKey(FWindow, false, 0, nullptr, 0, 0);
        else
            ApplyKey();
    }

private:
    // A layered window keys by colour at once; the region fallback needs the painted pixels,
    // so it is cut again after each paint until layering has taken.
    void AfterPaint() override {
        if (FKeyed && !FApplied)
            ApplyKey();
    }
    void ApplyKey() {
        const w32::Backing &b = Backing();
        w32::SetColorKey(FWindow, true, FKey, b.Pixels, b.Width, b.Height);
        FApplied = b.Pixels != nullptr;
    }
    TForm *FForm;
    bool FKeyed = false;
    bool FApplied = false;
    TColor FKey = clBlue;
};

class TWin32FormPeer final : public TWin32PeerOf<IFormPeer> {
public:
    explicit TWin32FormPeer(TForm *form)
        : TWin32PeerOf(std::make_unique<TWin32FormWindow>(form)), FForm(form) {}

    void SetText(const std::string &caption) override { w32::SetText(Native(), caption); }
    void SetColorKey(bool enabled, TColor key) override { Form().Key(enabled, key); }
    void SetMinSize(int width, int height) override { w32::SetMinSize(Native(), width, height); }
    void Minimize() override { w32::Minimize(Native()); }
    void BringToFront() override { w32::BringToFront(Native()); }
    // BeginModal takes the active window as the owner, so this must be called before the form
    // itself becomes active. FModal stays set until SetModal(false): hiding a modal form already
    // ends it in SetVisible, and the second EndModal then finds no entry and returns.
    void SetModal(bool modal) override {
        FModal = modal;
        if (modal)
            w32::BeginModal(Native());
        else
            w32::EndModal(Native());
    }
    void SetVisible(bool visible) override {
        // The other windows are given back before a modal form goes, so the system activates
        // the window that opened it rather than another program's.
        if (!visible && FModal)
            w32::EndModal(Native());
        // A design sets its border after the window was made: the frame follows it when the
        // form is shown, around the same client area.
        if (visible)
            w32::SetDialogFrame(Native(), FForm->BorderStyle == TBorderStyle::bsDialog,
                                BoxOf(FForm->BoundsRect()));
        TWin32PeerOf::SetVisible(visible);
    }
    // The pointer takes the shape at once: the work that follows holds the loop, and with
    // it the system's own cursor requests.
    void SetCursor(int cursor) override { w32::ShowWaitCursor(cursor == crHourGlass); }
    // HTCAPTION is the hit-test code of a title bar, by which the system moves a window, so a form
    // without a frame can be dragged as well.
    void BeginMoveDrag() override { w32::BeginDrag(Native(), HTCAPTION); }
    void BeginResizeDrag(long hitTest) override { w32::BeginDrag(Native(), hitTest); }

private:
    // The cast holds because the constructor always passes a TWin32FormWindow to the base.
    TWin32FormWindow &Form() { return static_cast<TWin32FormWindow &>(*FNative); }
    TForm *FForm;
    bool FModal = false;
};

// ---------------------------------------------------------------------------------------------
// Native controls report through a sink of their own kind: the window is the system's.
// The notification codes the native controls send with WM_COMMAND.
constexpr int kButtonClicked = 0;   // BN_CLICKED
constexpr int kEditChanged = 0x300; // EN_CHANGE

class TEditSink final : public TWin32Window {
public:
    explicit TEditSink(TEdit *edit) : TWin32Window(edit, w32::Kind::Edit, false), FEdit(edit) {}
    void Command(int code) override {
        // The whole text is read back from the window for every change. Nothing here tells typing
        // from a change made through SetText.
        if (code == kEditChanged)
            Application->SafeCall([&] { FEdit->TextChanged(w32::Text(FWindow)); });
    }

private:
    TEdit *FEdit;
};

class TWin32EditPeer final : public TWin32PeerOf<IEditPeer> {
public:
    explicit TWin32EditPeer(TEdit *edit) : TWin32PeerOf(std::make_unique<TEditSink>(edit)) {}
    void SetText(const std::string &text) override { w32::SetText(Native(), text); }
    std::string Text() const override { return w32::Text(Native()); }
};

class TButtonSink final : public TWin32Window {
public:
    explicit TButtonSink(TButton *button)
        : TWin32Window(button, w32::Kind::Button, false), FButton(button) {}
    void Command(int code) override {
        // The system sends this code for a press by keyboard as well as by mouse; other codes are
        // ignored.
        if (code == kButtonClicked)
            Application->SafeCall([&] { FButton->Click(); });
    }

private:
    TButton *FButton;
};

class TWin32ButtonPeer final : public TWin32PeerOf<IButtonPeer> {
public:
    explicit TWin32ButtonPeer(TButton *button)
        : TWin32PeerOf(std::make_unique<TButtonSink>(button)) {}
    void SetText(const std::string &caption) override { w32::SetText(Native(), caption); }
};

class TCheckSink final : public TWin32Window {
public:
    explicit TCheckSink(TCheckBox *box)
        : TWin32Window(box, w32::Kind::CheckBox, false), FBox(box) {}
    void Command(int code) override {
        if (code == kButtonClicked) {
            // The new state comes from the sink's own copy and is not read from the window, so the
            // copy has to agree with the check mark on show.
            FChecked = !FChecked;
            Application->SafeCall([&] { FBox->Toggled(FChecked); });
        }
    }
    bool FChecked = false;

private:
    TCheckBox *FBox;
};

class TWin32CheckBoxPeer final : public TWin32PeerOf<ICheckBoxPeer> {
public:
    explicit TWin32CheckBoxPeer(TCheckBox *box) : TWin32PeerOf(std::make_unique<TCheckSink>(box)) {}
    void SetText(const std::string &caption) override { w32::SetText(Native(), caption); }
    void SetChecked(bool checked) override {
        // The copy must follow the program's changes too. If it stayed false after
        // SetChecked(true), the next click would flip it to true and report the box as checked
        // again instead of cleared.
        static_cast<TCheckSink &>(*FNative).FChecked = checked;
        w32::SetCheck(Native(), checked);
    }
};

// The plain window class serves as the sink and has no Command override, so notifications from the
// list go no further; the peer only writes to it.
class TWin32ListBoxPeer final : public TWin32PeerOf<IListBoxPeer> {
public:
    explicit TWin32ListBoxPeer(TListBox *list) : TWin32PeerOf(list, w32::Kind::ListBox, false) {}
    void AddItem(const std::string &text) override { w32::ListAdd(Native(), text); }
    void ClearItems() override { w32::ListClear(Native()); }
    void SetItemHeight(int height) override { w32::ListItemHeight(Native(), height); }
};

// The browser's window holds the web engine chosen at start (WebView2, or the system's
// WebBrowser control), which fills it: the peer keeps the window, follows the control's bounds
// and visibility, and passes the size on to the engine. The window itself shows the engine's
// page or, while hidden, nothing.
class TWin32BrowserPeer final : public TWin32PeerOf<IBrowserPeer> {
public:
    // The base is built first, so the window exists when the engine is created in it. On
    // destruction the order is reversed: FEngine goes while its window is still there.
    explicit TWin32BrowserPeer(TWinControl *browser)
        : TWin32PeerOf(browser, w32::Kind::Blank, false), FEngine(CreateChosenWebEngine(Native())) {
        FEngine->SetBounds(0, 0, browser->Width(), browser->Height());
    }
    IWebEngine *WebEngine() override { return FEngine.get(); }
    // The window takes the focus first and the engine second; the other way round, the window
    // would take it back from the page.
    void SetFocus() override {
        TWin32PeerOf::SetFocus();
        FEngine->TakeFocus();
    }
    void SetBounds(const TRect &bounds) override {
        TWin32PeerOf::SetBounds(bounds);
        // The engine is placed in the window's own coordinates, so only the size is passed on:
        // bounds of 200,100,840,580 become 0,0 with 640 by 480.
        FEngine->SetBounds(0, 0, bounds.Width(), bounds.Height());
    }

private:
    std::unique_ptr<IWin32WebEngine> FEngine;
};

} // namespace

// A panel adds nothing to the common interface, so the template serves directly; the true asks for
// a surface, which its windowless children need.
std::unique_ptr<IControlPeer> CreateWin32PanelPeer(TWinControl *panel) {
    return std::make_unique<TWin32PeerOf<IControlPeer>>(panel, w32::Kind::Panel, true);
}
std::unique_ptr<IFormPeer> CreateWin32FormPeer(TForm *form) {
    return std::make_unique<TWin32FormPeer>(form);
}
std::unique_ptr<IEditPeer> CreateWin32EditPeer(TEdit *edit) {
    return std::make_unique<TWin32EditPeer>(edit);
}
std::unique_ptr<IButtonPeer> CreateWin32ButtonPeer(TButton *button) {
    return std::make_unique<TWin32ButtonPeer>(button);
}
std::unique_ptr<ICheckBoxPeer> CreateWin32CheckBoxPeer(TCheckBox *box) {
    return std::make_unique<TWin32CheckBoxPeer>(box);
}
std::unique_ptr<IListBoxPeer> CreateWin32ListBoxPeer(TListBox *list) {
    return std::make_unique<TWin32ListBoxPeer>(list);
}
std::unique_ptr<IBrowserPeer> CreateWin32BrowserPeer(TWinControl *browser) {
    return std::make_unique<TWin32BrowserPeer>(browser);
}
