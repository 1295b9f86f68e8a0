#include "platform/web/FramePolicy.h"

#include "platform/web/Site.h"

bool MaySteer(const TWebFrame &frame, std::string_view topUrl) {
    if (frame.IsTop)
        return true;
    return !frame.Origin.empty() && SameSite(frame.Origin, topUrl);
}
