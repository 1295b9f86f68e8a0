// The Win32 GUI backend's message loop and dispatch, the screen and key queries, popup menus
// and OLE's start.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32GuiInternal.h"
#include "platform/win32/Win32Text.h"

#include <commctrl.h>
#include <wincodec.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>

namespace w32 {

namespace {

QueuedMessage Queued(const MSG &m) {
    return QueuedMessage{m.hwnd, m.message, m.wParam, m.lParam, m.time, m.pt.x, m.pt.y};
}

void Dispatch(MSG &m, const std::function<bool(QueuedMessage &)> &hook) {
    QueuedMessage q = Queued(m);
    if (hook && hook(q))
        return;
    // The hook may have changed the message, as a hook is allowed to.
    m.hwnd = H(q.Window);
    m.message = q.Message;
    m.wParam = q.WParam;
    m.lParam = q.LParam;
    // Tab and the arrow keys move between a modal dialog's controls, and Enter or Space press
    // its focused button, as in any dialog of the system's.
    if (HWND modal = InnermostModal();
        modal && IsWindowVisible(modal) && IsDialogMessageW(modal, &m))
        return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

} // namespace

void RunLoop(const std::function<bool(QueuedMessage &)> &hook) {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0)
        Dispatch(m, hook);
}

void QuitLoop() {
    PostQuitMessage(0);
}

void ProcessMessages(const std::function<bool(QueuedMessage &)> &hook) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Keep the request for the loop that waits for it.
            PostQuitMessage(int(m.wParam));
            return;
        }
        Dispatch(m, hook);
    }
}

Box ScreenRect() {
    return Box{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Box WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return Box{int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

short KeyState(int vk) {
    return GetKeyState(vk);
}

bool IsChildOf(Handle parent, Handle child) {
    return parent && child && IsChild(H(parent), H(child));
}

void CursorPos(int &x, int &y) {
    POINT p{};
    GetCursorPos(&p);
    x = p.x;
    y = p.y;
}

void DebugText(const std::string &text) {
    OutputDebugStringW(Widen(text).c_str());
}

int AskUser(Handle owner, const std::string &text, const std::string &caption, std::uint32_t type) {
    return MessageBoxW(H(owner), Widen(text).c_str(), Widen(caption).c_str(), type);
}

int PopupMenu(const std::vector<std::string> &items, int x, int y, Handle ownerWindow) {
    return PopupMenu(items, std::vector<bool>(items.size(), false), x, y, ownerWindow);
}

int PopupMenu(const std::vector<std::string> &items, const std::vector<bool> &checked, int x, int y,
              Handle ownerWindow) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT check = i < checked.size() && checked[i] ? MF_CHECKED : MF_UNCHECKED;
        AppendMenuW(menu, MF_STRING | check, UINT_PTR(i + 1), Widen(items[i]).c_str());
    }
    // The menu needs a foreground window of this program to close when clicked elsewhere.
    HWND owner = H(ownerWindow);
    if (!owner)
        owner = GetActiveWindow();
    if (!owner)
        owner = GetForegroundWindow();
    if (owner)
        SetForegroundWindow(owner);
    const int chosen = int(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y,
        0, owner, nullptr));
    // A menu opened from the tray closes properly only once its owner has had a message.
    if (ownerWindow)
        PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen - 1;
}

bool StartOle() {
    // OleInitialize also starts COM for the thread; S_FALSE says it already was.
    return SUCCEEDED(OleInitialize(nullptr));
}

bool DecodePng(const void *data, std::size_t size, int &width, int &height,
               std::vector<std::uint32_t> &pixels) {
    // COM is started once for the thread; a second start only counts up.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    IWICImagingFactory *factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return false;
    bool ok = false;
    IWICStream *stream = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICFormatConverter *conv = nullptr;
    if (SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(static_cast<BYTE *>(const_cast<void *>(data)),
                                               DWORD(size))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(factory->CreateFormatConverter(&conv)) &&
        // Premultiplied BGRA is 0xAARRGGBB words in memory: the bitmap's layout.
        SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom))) {
        UINT w = 0, h = 0;
        conv->GetSize(&w, &h);
        std::vector<std::uint32_t> px(size_t(w) * h);
        if (SUCCEEDED(conv->CopyPixels(nullptr, w * 4, UINT(px.size() * 4),
                                       reinterpret_cast<BYTE *>(px.data())))) {
            width = int(w);
            height = int(h);
            pixels = std::move(px);
            ok = true;
        }
    }
    if (conv)
        conv->Release();
    if (frame)
        frame->Release();
    if (decoder)
        decoder->Release();
    if (stream)
        stream->Release();
    factory->Release();
    return ok;
}

std::uint32_t TickCount() {
    return GetTickCount();
}

} // namespace w32
