// Tooltips for the controls' hints. Most controls are windowless and paint on their parent's
// surface, so one tool covers each window and its text follows the control under the pointer
// (the peer reports it on every move); an empty text shows nothing. The pointer is relayed to
// the tooltip by the window procedure rather than by the tooltip's own subclassing, because
// much of a skinned form answers its hit test as a caption and gets no client moves there.

#include "platform/win32/Win32Gui.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include <commctrl.h>

#include <map>

namespace w32 {
namespace {

// One tooltip control per top-level window: a tooltip is owned by, and stays above, its window.
std::map<HWND, HWND> gTips;

HWND TipsOf(HWND root) {
    auto found = gTips.find(root);
    if (found != gTips.end() && IsWindow(found->second))
        return found->second;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!tips)
        return nullptr;
    // Long hints (the version label's has several lines) wrap instead of running off screen.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);
    gTips[root] = tips;
    return tips;
}

TOOLINFOW ToolOf(HWND window, HWND root) {
    TOOLINFOW tool{};
    // The version-5 size: the system's older common controls refuse the larger record.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = root;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    return tool;
}

} // namespace

void SetTip(Handle handle, const std::string &text) {
    HWND window = static_cast<HWND>(handle);
    if (!IsWindow(window))
        return;
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root)
        root = window;
    HWND tips = TipsOf(root);
    if (!tips)
        return;
    // The tool is made anew for each text: the hint changes only when another control comes
    // under the pointer, and a fresh tool also takes the old tip away and shows the new one
    // after the usual delay.
    TOOLINFOW tool = ToolOf(window, root);
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty())
        return;
    std::wstring wide = Widen(text);
    tool.lpszText = wide.data();
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void RelayToTip(Handle handle, int x, int y) {
    HWND window = static_cast<HWND>(handle);
    HWND root = GetAncestor(window, GA_ROOT);
    auto found = gTips.find(root ? root : window);
    if (found == gTips.end())
        return;
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    GetCursorPos(&msg.pt);
    msg.time = GetMessageTime();
    SendMessageW(found->second, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

} // namespace w32
