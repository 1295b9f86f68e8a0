#pragma once
// Downloads the system's browser control hands over: the control asks its site for a download
// manager, and the manager fetches the address itself through the URL moniker (with the
// process's cookies and cache), so the program decides where the bytes go.
//
// Implements: the download-manager service for TWebBrowserHost; each download fetched
// asynchronously on the GUI thread with the control's request headers, the server's suggested
// name (Content-Disposition, or the address's last part), its size when it says it, the bytes
// in order, and the end, whole or not; an HTTP error status counts as a failed download;
// stopping a download on request.
// Does not: re-post a form whose answer is a download (the request is fetched with GET).
//
// Plain types only: the program's side of a download (question, file, notices) is in
// Win32Downloads.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// One running download, as the fetch reports it, on the GUI thread.
class IDownloadSink {
public:
    virtual ~IDownloadSink() = default;
    // The server has answered: the name it suggests, and the size when it said it. The sink
    // may run a message loop in here (a question to the player); the fetch goes on meanwhile
    // and its later reports may come before this returns.
    virtual void Answered(const std::string &suggestedName, std::optional<std::uint64_t> size) = 0;
    // The next bytes; false stops the download.
    virtual bool Received(const char *bytes, std::size_t count) = 0;
    // The end: whole, or failed or stopped. Nothing comes after it.
    virtual void Ended(bool whole) = 0;
};

// A running fetch, for its sink.
class IDownloadFetch {
public:
    virtual ~IDownloadFetch() = default;
    // Stops the fetch; the sink then hears Ended(false).
    virtual void Stop() = 0;
};

// Makes the sink for a new download of url (owner: the window whose page asked, an HWND);
// null refuses the download.
using TDownloadStarter = std::function<std::unique_ptr<IDownloadSink>(
    const std::string &url, void *owner, IDownloadFetch &fetch)>;

// The control's download manager (an IUnknown, one reference for the caller) for the page
// shown in owner's window.
void *CreateDownloadManager(void *owner, TDownloadStarter starter);

// Fetches url as a download the same way. False when the fetch could not start.
bool StartDownload(const std::string &url, const std::string &headers, void *owner,
                   const TDownloadStarter &starter);

// The file name a Content-Disposition header value names ("attachment; filename*=UTF-8''..."
// or filename="..."), decoded to UTF-8; empty when it names none.
std::string DispositionFileName(const std::string &value);
// The last part of an address's path, its escapes decoded; empty for none.
std::string AddressFileName(const std::string &url);
