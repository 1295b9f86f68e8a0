#pragma once
// A loopback HTTP server run inside a Windows test program, and the message pump that lets the
// WebBrowser control work while a test waits. Shared by the tests of the control's host and of
// the engine over it.

// Winsock's header must come before windows.h, which would bring in the old one.
#include <winsock2.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TReceived {
    std::string Method;
    std::string Path;
    std::string Headers;
    std::string Body;
};

// A one-connection-at-a-time HTTP server on 127.0.0.1 that records every request and answers
// each with a small page.
class TLoopbackServer {
public:
    TLoopbackServer() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        FListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(FListener, 8);
        int length = sizeof address;
        getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length);
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TLoopbackServer() {
        FStop = true;
        closesocket(FListener);
        FThread.join();
        WSACleanup();
    }

    std::string Url(const std::string &path) const {
        return "http://127.0.0.1:" + std::to_string(FPort) + path;
    }
    std::vector<TReceived> Requests() const {
        std::lock_guard<std::mutex> lock(FMutex);
        return FRequests;
    }
    bool Saw(const std::string &path) const {
        for (const TReceived &r : Requests())
            if (r.Path == path)
                return true;
        return false;
    }
    // Header lines ("Name: value\r\n") the answer to one path carries besides its own.
    void AnswerWith(const std::string &path, const std::string &headers) {
        std::lock_guard<std::mutex> lock(FMutex);
        FExtra.emplace_back(path, headers);
    }

private:
    SOCKET FListener = INVALID_SOCKET;
    unsigned short FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<TReceived> FRequests;
    std::vector<std::pair<std::string, std::string>> FExtra;

    void Serve() {
        while (!FStop) {
            SOCKET client = accept(FListener, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                return;
            Handle(client);
            closesocket(client);
        }
    }

    void Handle(SOCKET client) {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            data.append(buffer, got);
        }
        TReceived request;
        const std::size_t lineEnd = data.find("\r\n");
        const std::string line = data.substr(0, lineEnd);
        const std::size_t space1 = line.find(' ');
        const std::size_t space2 = line.find(' ', space1 + 1);
        request.Method = line.substr(0, space1);
        request.Path = line.substr(space1 + 1, space2 - space1 - 1);
        request.Headers = data.substr(lineEnd + 2, headerEnd - lineEnd);
        std::size_t contentLength = 0;
        std::string lower = request.Headers;
        for (char &c : lower)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("content-length:");
        if (at != std::string::npos)
            contentLength = std::stoul(lower.substr(at + 15));
        request.Body = data.substr(headerEnd + 4);
        while (request.Body.size() < contentLength) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.Body.append(buffer, got);
        }
        std::string extra;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FRequests.push_back(request);
            for (const auto &e : FExtra)
                if (e.first == request.Path)
                    extra += e.second;
        }
        const std::string page = "<html><body>served " + request.Path + "</body></html>";
        const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  std::to_string(page.size()) + "\r\n" + extra +
                                  "Connection: close\r\n\r\n" + page;
        send(client, reply.data(), static_cast<int>(reply.size()), 0);
        shutdown(client, SD_SEND);
    }
};

// Runs the thread's messages until done() holds or the time is up; the control works through
// them (its requests and events are posted to this thread).
inline bool PumpUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left < 50 ? left : 50),
                                  QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}
