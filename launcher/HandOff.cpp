#include "launcher/HandOff.h"

#include "platform/web/WebAddress.h"

#include <utility>

namespace {
bool Has(std::string_view url, std::string_view marker) {
    return url.find(marker) != std::string_view::npos;
}

// The game window opens only web addresses, and gets them whole: a NUL, CR or LF in one is
// escaped, never left to cut the address short on the way.
THandOff Checked(THandOff h) {
    h.Address = WholeAddress(h.Address);
    if (h.Rule != THandOffRule::None && !IsWebAddress(h.Address))
        h.Rule = THandOffRule::Refused;
    return h;
}
} // namespace

std::string CutLoadGamePrefix(std::string_view url) {
    std::size_t i = 0;
    for (int chars = 0; chars < 18 && i < url.size(); ++chars) {
        ++i;
        while (i < url.size() && (static_cast<unsigned char>(url[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(url.substr(i));
}

namespace {
THandOff MarkedBeforeNavigate(int channel, std::string_view url) {
    if (channel == 1) {
        if (Has(url, kChannelOneMarker))
            return {THandOffRule::ChannelOneRequest, std::string(url), {}};
        return {};
    }
    if (channel == 17) {
        if (Has(url, kChannelSeventeenMarker))
            return {THandOffRule::ChannelSeventeenUrl, std::string(url), {}};
        return {};
    }
    if (Has(url, kLoadGameMarker))
        return {THandOffRule::LoadGameRequest, CutLoadGamePrefix(url), {}};
    if (Has(url, kOpenModeMarker))
        return {THandOffRule::OpenModeUrl, std::string(url), {}};
    return {};
}

THandOff MarkedCompletedNavigation(int channel, std::string_view url) {
    if (channel == 1) {
        if (Has(url, kChannelOneMarker))
            return {THandOffRule::ChannelOneUrl, std::string(url), {}};
        return {};
    }
    if (Has(url, kLoadGameMarker))
        return {THandOffRule::LoadGameUrl, CutLoadGamePrefix(url), {}};
    return {};
}
} // namespace

namespace {
using S = THandOffStep;

// A navigation about to happen is cancelled and the game marked as started before either
// window changes; the rules differ in when the login page is stopped and blanked, and in which
// window changes first. The request keeps no post data once the game window has it.
constexpr THandOffStep kChannelOneRequest[] = {
    S::StopBrowser,  S::CancelNavigation,      S::MarkGameStarted,  S::ShowGameWindow,
    S::HideLauncher, S::PutAddressIntoRequest, S::StartGameRequest, S::ForgetPostData,
};
constexpr THandOffStep kChannelSeventeenUrl[] = {
    S::StopBrowser,           S::BlankBrowser,   S::CancelNavigation,
    S::MarkGameStarted,       S::ShowGameWindow, S::HideLauncher,
    S::PutAddressIntoRequest, S::StartGameUrl,   S::ForgetPostData,
};
constexpr THandOffStep kLoadGameRequest[] = {
    S::BlankBrowser,          S::StopBrowser,      S::CancelNavigation,
    S::MarkGameStarted,       S::HideLauncher,     S::ShowGameWindow,
    S::PutAddressIntoRequest, S::StartGameRequest, S::ForgetPostData,
};
constexpr THandOffStep kOpenModeUrl[] = {
    S::CancelNavigation,      S::MarkGameStarted, S::BlankBrowser,
    S::StopBrowser,           S::HideLauncher,    S::ShowGameWindow,
    S::PutAddressIntoRequest, S::StartGameUrl,    S::ForgetPostData,
};
// Neither the game window nor the login page goes there; the page stays as it is.
constexpr THandOffStep kRefusedBeforeNavigate[] = {S::CancelNavigation};

// A completed navigation cannot be cancelled, and it does not mark the game as started.
constexpr THandOffStep kChannelOneUrl[] = {S::StopBrowser, S::HideLauncher, S::ShowGameWindow,
                                           S::StartGameUrl};
constexpr THandOffStep kLoadGameUrl[] = {
    S::BlankBrowser, S::StopBrowser, S::HideLauncher, S::ShowGameWindow, S::StartGameUrl,
};

std::span<const THandOffStep> BeforeNavigatePlan(THandOffRule rule) {
    switch (rule) {
    case THandOffRule::ChannelOneRequest:
        return kChannelOneRequest;
    case THandOffRule::ChannelSeventeenUrl:
        return kChannelSeventeenUrl;
    case THandOffRule::LoadGameRequest:
        return kLoadGameRequest;
    case THandOffRule::OpenModeUrl:
        return kOpenModeUrl;
    case THandOffRule::Refused:
        return kRefusedBeforeNavigate;
    default:
        return {};
    }
}

std::span<const THandOffStep> CompletedNavigationPlan(THandOffRule rule) {
    switch (rule) {
    case THandOffRule::ChannelOneUrl:
        return kChannelOneUrl;
    case THandOffRule::LoadGameUrl:
        return kLoadGameUrl;
    default:
        return {};
    }
}
} // namespace

THandOff BeforeNavigateHandOff(int channel, std::string_view url) {
    THandOff h = Checked(MarkedBeforeNavigate(channel, url));
    h.Steps = BeforeNavigatePlan(h.Rule);
    return h;
}

THandOff CompletedNavigationHandOff(int channel, std::string_view url) {
    THandOff h = Checked(MarkedCompletedNavigation(channel, url));
    h.Steps = CompletedNavigationPlan(h.Rule);
    return h;
}
