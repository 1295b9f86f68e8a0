/*
 * Holds the engine's description and its one listener for the whole program, and raises the
 * closing events of a load.
 */
#include "platform/web/WebEngine.h"

#include <utility>

namespace {

std::string &InUse() {
    static std::string description;
    return description;
}

std::function<void()> &Listener() {
    static std::function<void()> listener;
    return listener;
}

} // namespace

void SetWebEngineInUse(const std::string &description) {
    InUse() = description;
    // The description is stored first, so a listener that calls WebEngineInUse reads the new text.
    if (Listener())
        Listener()();
}

const std::string &WebEngineInUse() {
    return InUse();
}

void SetWebEngineInUseListener(std::function<void()> listener) {
    Listener() = std::move(listener);
}

void RaiseLoadEnd(IWebEngineEvents &events, const TWebFrame &top, const std::string &url) {
    events.DownloadComplete();
    events.DocumentComplete(top, url);
}
