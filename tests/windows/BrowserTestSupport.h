#pragma once
// The loopback server, the test window and the message pump for tests whose translation unit
// holds platform/ headers and so cannot include windows.h (platform/Types.h names HWND, MSG
// and DWORD itself). Plain C++ types only; BrowserTestSupport.cpp holds the system's side.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

struct TRequestSeen {
    std::string Method;
    std::string Path;
    std::string Headers;
    std::string Body;
};

// An HTTP server on 127.0.0.1 that records every request and answers each with a small page.
class TServer {
public:
    TServer();
    ~TServer();
    std::string Url(const std::string &path) const;
    std::vector<TRequestSeen> Requests() const;
    bool Saw(const std::string &path) const;
    void AnswerWith(const std::string &path, const std::string &headers);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// OLE on the calling thread and a top-level window (an HWND) to hold a browser control.
bool StartOle();
void StopOle();
void *CreateTestWindow();
void DestroyTestWindow(void *window);

// What a person would see of a top-level window: where its client area is, whether it is
// shown, its title.
struct TScreenBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
TScreenBox ClientBoxOf(void *window);
TScreenBox WindowBoxOf(void *window);
TScreenBox WorkAreaBox();
bool IsShown(void *window);
bool IsWindowAlive(void *window);
std::string TitleOf(void *window);

// Runs the thread's messages until done() holds or the time is up.
bool PumpUntil(const std::function<bool()> &done,
               std::chrono::milliseconds limit = std::chrono::seconds(15));

} // namespace browsertest
