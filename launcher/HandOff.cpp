#include "launcher/HandOff.h"

#include "platform/WebAddress.h"

namespace {
bool Has(std::string_view url, std::string_view marker) {
    return url.find(marker) != std::string_view::npos;
}

// The game window opens only web addresses.
THandOff Checked(THandOff h) {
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
            return {THandOffRule::ChannelOneRequest, std::string(url)};
        return {};
    }
    if (channel == 17) {
        if (Has(url, kChannelSeventeenMarker))
            return {THandOffRule::ChannelSeventeenUrl, std::string(url)};
        return {};
    }
    if (Has(url, kLoadGameMarker))
        return {THandOffRule::LoadGameRequest, CutLoadGamePrefix(url)};
    if (Has(url, kOpenModeMarker))
        return {THandOffRule::OpenModeUrl, std::string(url)};
    return {};
}

THandOff MarkedCompletedNavigation(int channel, std::string_view url) {
    if (channel == 1) {
        if (Has(url, kChannelOneMarker))
            return {THandOffRule::ChannelOneUrl, std::string(url)};
        return {};
    }
    if (Has(url, kLoadGameMarker))
        return {THandOffRule::LoadGameUrl, CutLoadGamePrefix(url)};
    return {};
}
} // namespace

THandOff BeforeNavigateHandOff(int channel, std::string_view url) {
    return Checked(MarkedBeforeNavigate(channel, url));
}

THandOff CompletedNavigationHandOff(int channel, std::string_view url) {
    return Checked(MarkedCompletedNavigation(channel, url));
}
