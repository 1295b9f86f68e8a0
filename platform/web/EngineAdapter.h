#pragma once
// What every engine's adapter shares: raising the program's events safely, the frames it
// names, and the order of the events at the end of a load (see IWebEngineEvents). A backend
// derives its engine from this and only translates its engine's calls.

#include "platform/web/WebEngine.h"

#include <functional>
#include <optional>
#include <string>

class TWebEngineAdapter {
public:
    TWebEngineAdapter() = default;
    TWebEngineAdapter(const TWebEngineAdapter &) = delete;
    TWebEngineAdapter &operator=(const TWebEngineAdapter &) = delete;

protected:
    ~TWebEngineAdapter() = default;

    // Runs f, which raises events, unless nobody listens; what a handler throws is the
    // application's to report (Application->SafeCall), never the engine's to unwind through.
    void Raise(const std::function<void()> &f) const;
    // Runs f, which asks or shows the player something, the same safe way, listener or not.
    static void Safely(const std::function<void()> &f);

    // The view's top frame, and a frame the engine names by id (never one a page names).
    TWebFrame TopFrame() const { return TWebFrame{this, true, {}}; }
    static TWebFrame SubFrame(const void *id, std::string origin) {
        return TWebFrame{id, false, std::move(origin)};
    }

    // The top page has committed: NavigateComplete.
    void RaiseCommitted(const std::string &url) const;
    // The top page's load has ended: DownloadComplete, then DocumentComplete.
    void RaiseFinished(const std::string &url) const;
    // Both, for an engine that sees the commit and the end together.
    void RaiseLoaded(const std::string &url) const;
    // The top page failed to load: the page the program shows in its place, if any.
    std::optional<std::string> RaiseLoadFailed(const std::string &url, TLoadFailure failure) const;

    IWebEngineEvents *FEvents = nullptr;
};
