/*
 * Picks the newest usable WebView2 registration from the list it is given and falls back to the
 * system control when none qualifies. The parser serves twice: the installed check uses it to
 * reject a malformed or all-zero version, and the choice uses it again to compare versions as four
 * numbers.
 */
#include "platform/win32/webview2/WebEngineChoice.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

using TVersion = std::array<unsigned long, 4>;

std::optional<TVersion> ParseVersion(std::string_view text) {
    TVersion parts{};
    const char *at = text.data();
    const char *end = text.data() + text.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Exactly four parts pass: "1.2.3" runs out before its third dot, and "1.2.3.4.5" leaves
        // text behind the last part.
        if (i > 0) {
            if (at == end || *at != '.')
                return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        // A sign, an empty part and a number too large for its type fail here alike.
        if (error != std::errc() || next == at)
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return parts;
}

} // namespace

bool IsInstalledRuntimeVersion(std::string_view version) {
    const auto parts = ParseVersion(version);
    return parts && *parts != TVersion{};
}

TWebEngineChoice ChooseWebEngine(const std::vector<TRuntimeRegistration> &registrations) {
    TWebEngineChoice choice;
    std::optional<TVersion> best;
    for (const auto &registration : registrations) {
        if (!registration.engineFound || !IsInstalledRuntimeVersion(registration.version))
            continue;
        // Versions compare by number, so 120.x is newer than 99.x; the first of equals wins.
        const auto version = ParseVersion(registration.version);
        // Skipping equals keeps the folder of the registration listed first.
        if (best && *version <= *best)
            continue;
        best = version;
        choice.engine = TWebEngine::WebView2;
        choice.version = registration.version;
        choice.folder = registration.folder;
    }
    return choice;
}

std::string DescribeWebEngine(const TWebEngineChoice &choice) {
    if (choice.engine == TWebEngine::WebView2)
        return "WebView2 " + choice.version;
    return "WebBrowser control";
}

std::filesystem::path WebView2UserDataFolder(const std::filesystem::path &localAppData,
                                             int channel) {
    return localAppData / "Tarvessa" / ("ch" + std::to_string(channel)) / "WebView2";
}
