/*
 * Carries load events to the listener through one guarded path: the helpers wrap their calls in a
 * function, Raise drops it when FEvents is null, and Safely runs it under the application's
 * SafeCall if there is one.
 */
#include "platform/web/EngineAdapter.h"

#include "platform/Forms.h"

void TWebEngineAdapter::Raise(const std::function<void()> &f) const {
    if (FEvents)
        Safely(f);
}

void TWebEngineAdapter::Safely(const std::function<void()> &f) {
    if (Application)
        Application->SafeCall(f);
    else
        f();
}

void TWebEngineAdapter::RaiseCommitted(const std::string &url) const {
    Raise([&] { FEvents->NavigateComplete(TopFrame(), url); });
}

void TWebEngineAdapter::RaiseFinished(const std::string &url) const {
    Raise([&] { RaiseLoadEnd(*FEvents, TopFrame(), url); });
}

void TWebEngineAdapter::RaiseLoaded(const std::string &url) const {
    // One guarded call holds both steps, so a throw from NavigateComplete skips the load-end
    // events.
    Raise([&] {
        FEvents->NavigateComplete(TopFrame(), url);
        RaiseLoadEnd(*FEvents, TopFrame(), url);
    });
}

std::optional<std::string> TWebEngineAdapter::RaiseLoadFailed(const std::string &url,
                                                              TLoadFailure failure) const {
    // Stays empty when nobody listens.
    std::optional<std::string> page;
    Raise([&] { page = FEvents->LoadFailed(url, failure); });
    return page;
}
