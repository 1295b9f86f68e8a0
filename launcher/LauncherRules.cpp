/*
 * Decides the launcher window's answers to messages and builds the text it sends to the browser.
 * The functions keep no state, so they may be called in any order; the start address alone also
 * draws on the channel table.
 */
#include "launcher/LauncherRules.h"

#include "launcher/ChannelTable.h"

bool LauncherHookDrops(UINT message, WPARAM wParam, LPARAM lParam, bool ctrlDown,
                       bool targetInBrowser) {
    // Unlike the mouse messages below, Ctrl+N (0x4E) is dropped wherever it is aimed.
    if (message == WM_KEYDOWN && (std::uint32_t(lParam) & 0x80000000u) == 0 && ctrlDown &&
        wParam == 0x4E)
        return true;
    switch (message) {
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return targetInBrowser;
    default:
        return false;
    }
}

std::optional<LRESULT> LauncherHitTest(int x, int y, const TRect &w) {
    const int L = w.Left, T = w.Top, W = w.Width(), H = w.Height();
    // The corner goes first because both edge tests would match it too: in a 100 by 50 window at
    // 0,0 the point 98,48 is the corner.
    if (x >= L + W - 2 && y >= T + H - 2)
        return HTBOTTOMRIGHT;
    if (x >= L + W - 2)
        return HTRIGHT;
    if (y >= T + H - 2)
        return HTBOTTOM;
    if (L <= x && x <= L + W && T <= y && y <= T + H)
        return HTCAPTION;
    return std::nullopt;
}

std::string PortalScript(std::string_view address) {
    std::string s = "window.open('";
    s += address;
    s += "','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
         "scrollbars=yes');";
    return s;
}

std::string StartPageAddress(int channel, std::string_view adapterText) {
    if (channel == 0)
        return {};
    const ChannelRow *row = FindChannelRow(channel);
    if (!row)
        return {};
    std::string address(row->StartPage);
    if (channel == 17)
        address += adapterText;
    return address;
}
