#include "game/GameRules.h"

#include <algorithm>

TSizeMode ResolveSizeMode(TSizeMode mode, bool isMaximized) {
    if (mode == smToggle)
        return isMaximized ? smNormal : smMaximized;
    return mode;
}

int ScaledExtent(int extent, float scale) {
    return static_cast<int>(extent * scale);
}

TRect WindowModeBounds(TSizeMode mode, const TRect &workArea, float normalScale, int minWidth,
                       int minHeight) {
    const bool maximized = mode == smMaximized;
    int width = maximized ? workArea.Width() : ScaledExtent(workArea.Width(), normalScale);
    int height = maximized ? workArea.Height() : ScaledExtent(workArea.Height(), normalScale);
    // The minimum is applied before the centring, so the offsets use the final size: on a work
    // area 900 wide at scale 0.8, 720 becomes 800 and x is 50.
    width = std::max(width, minWidth);
    height = std::max(height, minHeight);
    if (maximized)
        return Bounds(workArea.Left, workArea.Top, width, height);
    const int x = static_cast<int>((workArea.Width() - width) * 0.5);
    const int y = static_cast<int>((workArea.Height() - height) * 0.5);
    return Bounds(workArea.Left + x, workArea.Top + y, width, height);
}

std::optional<LRESULT> GameHitTest(int x, int y, const TRect &w, bool isMaximized) {
    const int L = w.Left, T = w.Top, W = w.Width(), H = w.Height();
    const bool right = x >= L + W - 2, left = x <= L + 2;
    const bool bottom = y >= T + H - 2, top = y <= T + 2;
    // Corners come before edges, because a corner point also meets both of its edge conditions and
    // would otherwise be reported as a plain edge.
    if (right && bottom)
        return HTBOTTOMRIGHT;
    if (left && bottom)
        return HTBOTTOMLEFT;
    if (left && top)
        return HTTOPLEFT;
    if (right && top)
        return HTTOPRIGHT;
    if (right)
        return HTRIGHT;
    if (bottom)
        return HTBOTTOM;
    if (L <= x && left)
        return HTLEFT;
    // The very top row is left to the caption below, so the window can be taken there.
    if (T < y && top)
        return HTTOP;
    // With T = 100, row 100 gets as far as this test and gives HTCAPTION, while rows 101 and 102
    // have already returned HTTOP.
    if (L <= x && x <= L + W && T <= y && y <= T + kGameCaptionHeight && !isMaximized)
        return HTCAPTION;
    return std::nullopt;
}

bool TitleBarRepaintDue(DWORD now, DWORD &last, DWORD interval) {
    // Across the wrap, last = 0xFFFFFFF0 and now = 0x10 give 32, not a huge or negative gap.
    if (static_cast<DWORD>(now - last) < interval)
        return false;
    last = now;
    return true;
}

TGameStartEffects GameStartEffects(int channel, std::string_view address) {
    if (channel == 6)
        return {true, true};
    TGameStartEffects e;
    e.Maximize = address.find("windowsize=max") != std::string_view::npos;
    e.HideTitle = address.find("titlemode=hide") != std::string_view::npos;
    return e;
}

bool ReloadsAddress(std::string_view address) {
    return address.find("about:blank") == std::string_view::npos;
}

bool IsNewWindowKey(WPARAM key, bool ctrlDown) {
    return key == 0x4E && ctrlDown;
}

bool PassesToAcceleratorTranslation(UINT message, WPARAM key) {
    // Other messages pass whatever their key value, so a WM_CHAR carrying 8 is not held back as
    // Backspace.
    if (message != WM_KEYDOWN && message != WM_KEYUP)
        return true;
    return key != WPARAM(VK_BACK) && key != WPARAM(VK_LEFT) && key != WPARAM(VK_RIGHT);
}

TGameHotKey GameHotKey(WPARAM key, bool gameOpened) {
    if (key == WPARAM(VK_RETURN))
        return TGameHotKey::Enter;
    if (key == WPARAM(VK_F5))
        return TGameHotKey::Reload;
    if (key == WPARAM(VK_F9) && gameOpened)
        return TGameHotKey::ToggleWindow;
    if (key == WPARAM(VK_F8))
        return TGameHotKey::ToggleMute;
    if (key == WPARAM(VK_F12))
        return TGameHotKey::Screenshot;
    return TGameHotKey::None;
}

const char *ConfirmExitText(int channel) {
    return channel > 900 ? "正在遊戲中，確定退出？" : "正在游戏中，确定退出？";
}

TPoint WindowMenuPoint(TPoint p) {
    return {p.x - 150, p.y + 20};
}

TPoint CleanerTopLeft(const TRect &w) {
    return {w.Left + w.Width() - 360, w.Top + 50};
}

std::optional<TGameMenuCaptions> GameMenuCaptions(int channel) {
    if (channel != 974)
        return std::nullopt;
    return TGameMenuCaptions{"刷新", "隱藏/顯示", "清理快取", "退出", "打開"};
}
