#include "BrowserTestSupport.h"

#include "LoopbackServer.h"

namespace browsertest {

struct TServer::TImpl {
    TLoopbackServer Server;
};

TServer::TServer() : FImpl(std::make_unique<TImpl>()) {}
TServer::~TServer() = default;

std::string TServer::Url(const std::string &path) const {
    return FImpl->Server.Url(path);
}

std::vector<TRequestSeen> TServer::Requests() const {
    std::vector<TRequestSeen> out;
    for (const TReceived &r : FImpl->Server.Requests())
        out.push_back({r.Method, r.Path, r.Headers, r.Body});
    return out;
}

bool TServer::Saw(const std::string &path) const {
    return FImpl->Server.Saw(path);
}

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

bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    return ::PumpUntil(done, limit);
}

} // namespace browsertest
