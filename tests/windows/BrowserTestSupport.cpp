/*
 * Wraps a loopback HTTP server, OLE start-up, a plain test window and the message pump behind
 * types that need no windows.h. Windows travel as void pointers and are cast back to HWND on entry
 * to each call. The server's requests are copied into plain structs, so callers never see its own
 * types.
 */
#include "BrowserTestSupport.h"

#include "LoopbackServer.h"

#include "platform/win32/Win32Text.h"

namespace browsertest {

struct TServer::TImpl {
    TLoopbackServer Server;
};

TServer::TServer() : FImpl(std::make_unique<TImpl>()) {}
TServer::~TServer() = default;

std::string TServer::Url(const std::string &path) const {
    return FImpl->Server.Url(path);
}

// Returns a copied snapshot; requests that arrive later need another call.
std::vector<TRequestSeen> TServer::Requests() const {
    std::vector<TRequestSeen> out;
    for (const TReceived &r : FImpl->Server.Requests())
        out.push_back({r.Method, r.Path, r.Headers, r.Body});
    return out;
}

bool TServer::Saw(const std::string &path) const {
    return FImpl->Server.Saw(path);
}

void TServer::AnswerWith(const std::string &path, const std::string &headers) {
    FImpl->Server.AnswerWith(path, headers);
}

// S_FALSE, meaning OLE was already started on this thread, counts as success too and still needs
// its own StopOle.
bool StartOle() {
    return SUCCEEDED(OleInitialize(nullptr));
}

void StopOle() {
    OleUninitialize();
}

void *CreateTestWindow() {
    return CreateWindowExW(0, L"STATIC", L"browser test", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void DestroyTestWindow(void *window) {
    if (window)
        DestroyWindow(static_cast<HWND>(window));
}

// GetClientRect puts the corner at 0,0, so right and bottom are sizes: 600 by 400 with the corner
// at 10,30 gives 10, 30, 610, 430.
TScreenBox ClientBoxOf(void *window) {
    RECT r{};
    GetClientRect(static_cast<HWND>(window), &r);
    POINT corner{0, 0};
    ClientToScreen(static_cast<HWND>(window), &corner);
    return {corner.x, corner.y, corner.x + r.right, corner.y + r.bottom};
}

TScreenBox WindowBoxOf(void *window) {
    RECT r{};
    GetWindowRect(static_cast<HWND>(window), &r);
    return {r.left, r.top, r.right, r.bottom};
}

TScreenBox WorkAreaBox() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return {r.left, r.top, r.right, r.bottom};
}

bool IsShown(void *window) {
    return IsWindowVisible(static_cast<HWND>(window)) != FALSE;
}

bool IsWindowAlive(void *window) {
    return IsWindow(static_cast<HWND>(window)) != FALSE;
}

std::string TitleOf(void *window) {
    wchar_t text[512] = {};
    const int n = GetWindowTextW(static_cast<HWND>(window), text, 512);
    return Narrow(std::wstring_view(text, std::size_t(n)));
}

// The leading :: picks the global function; without it this one would call itself forever.
bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    return ::PumpUntil(done, limit);
}

} // namespace browsertest
