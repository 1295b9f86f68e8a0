#include "game/ScreenRules.h"

#include <charconv>
#include <cstdlib>
#include <iterator>

TFullScreenStep FullScreenStep(TFullScreenState s, TFullScreenInput input, bool windowHidden) {
    switch (input) {
    case TFullScreenInput::PageEnter:
        s.ByPage = true;
        return {s, false};
    case TFullScreenInput::PageLeave:
        if (windowHidden && s.ByPage)
            s.ByKey = true;
        s.ByPage = false;
        return {s, false};
    case TFullScreenInput::Key:
        if (s.Shown())
            return {TFullScreenState{}, s.ByPage};
        s.ByKey = true;
        return {s, false};
    }
    return {s, false};
}

TRect BrowserBounds(int panelWidth, int panelHeight) {
    return Bounds(0, 0, panelWidth, panelHeight);
}

int ZoomStep(int percent, TZoomInput input) {
    if (input == TZoomInput::Reset)
        return kZoomDefault;
    if (input == TZoomInput::In) {
        for (int step : kZoomSteps)
            if (step > percent)
                return step;
        return kZoomSteps[std::size(kZoomSteps) - 1];
    }
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < percent)
            return *it;
    return kZoomSteps[0];
}

std::optional<int> ParseZoomPercent(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    int value = 0;
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    if (value < kZoomSteps[0] || value > kZoomSteps[std::size(kZoomSteps) - 1])
        return std::nullopt;
    int best = kZoomDefault;
    for (int step : kZoomSteps)
        if (std::abs(step - value) < std::abs(best - value))
            best = step;
    return best;
}

std::string ZoomLabelText(int percent) {
    return std::to_string(percent) + "%";
}

TScreenKey GameScreenKey(WPARAM key, const TScreenKeyState &s) {
    if (!s.GameOpened)
        return TScreenKey::None;
    if (key == WPARAM(VK_F11))
        return TScreenKey::FullScreen;
    if (s.FullScreen && !s.Ctrl && !s.Alt &&
        (key == WPARAM(VK_APPS) || (key == WPARAM(VK_F10) && s.Shift)))
        return TScreenKey::Menu;
    if (!s.Ctrl || s.Alt)
        return TScreenKey::None;
    switch (key) {
    case WPARAM(VK_OEM_PLUS):
    case WPARAM(VK_ADD):
        return TScreenKey::ZoomIn;
    case WPARAM(VK_OEM_MINUS):
    case WPARAM(VK_SUBTRACT):
        return TScreenKey::ZoomOut;
    case WPARAM('0'):
    case WPARAM(VK_NUMPAD0):
        return TScreenKey::ZoomReset;
    default:
        return TScreenKey::None;
    }
}

TPoint FullScreenMenuPoint(const TRect &screen) {
    return {screen.Right - 200, screen.Top + 30};
}
