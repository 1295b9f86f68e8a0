/*
 * Decides from a frame's position and origin whether it may steer the view, and recognises
 * addresses in the program's own scheme.
 */
#include "platform/web/FramePolicy.h"

#include "platform/web/Site.h"

#include <cctype>

bool MaySteer(const TWebFrame &frame, std::string_view topUrl) {
    if (frame.IsTop)
        return true;
    // A subframe with no known origin is refused before the site comparison.
    return !frame.Origin.empty() && SameSite(frame.Origin, topUrl);
}

bool IsOwnProtocol(std::string_view url) {
    // Leading blanks and control characters are skipped, as the engine skips them.
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ')
        url.remove_prefix(1);
    constexpr std::string_view kScheme = "client:";
    if (url.size() < kScheme.size())
        return false;
    // Only the address is lowercased, so kScheme must stay lowercase; "CLIENT:x" matches.
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    return true;
}
