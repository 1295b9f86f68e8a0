// A real top-level window with a child in it, for code that works on real windows (their
// ancestors, their messages) in a test whose other headers cannot sit beside windows.h.
#pragma once

class TTestWindow {
public:
    TTestWindow();
    ~TTestWindow();
    TTestWindow(const TTestWindow &) = delete;
    TTestWindow &operator=(const TTestWindow &) = delete;

    // The child window (an HWND), filling the top-level one; null if the windows were not made.
    void *Inner() const { return FInner; }

    // What the desktop does to the top-level window.
    enum class TChange { Show, Hide, Minimise, Restore, Move };
    void Change(TChange change);

private:
    void *FTop = nullptr;
    void *FInner = nullptr;
};
