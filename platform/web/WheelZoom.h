#pragma once
// Zoom by Ctrl+wheel, decided once for every engine: the page has the turn first, and only a
// turn it left alone zooms. The frame script (platform/FrameScript.js) reports such turns once
// the page's own handlers have had them; the engine then takes a report only for a turn it saw
// itself, so a page that makes the script report cannot zoom by that alone.

#include <cstdint>

// Matches the script's reports with the Ctrl+wheel turns the engine saw. A report counts only
// for an unused turn at most kWheelReportWindowMs old, and zoom steps come at most every
// kWheelStepMs, so a touchpad's stream of small turns does not race through the levels.
inline constexpr std::uint64_t kWheelReportWindowMs = 1000;
inline constexpr std::uint64_t kWheelStepMs = 80;

class TWheelZoomGate {
public:
    // The engine saw a wheel turn with Ctrl held over the view.
    void Turned(std::uint64_t nowMs);
    // The script reported an unprevented turn; true when it is to zoom.
    bool Reported(std::uint64_t nowMs);

private:
    std::uint64_t FLastTurn = 0;
    std::uint64_t FLastStep = 0;
    unsigned FUnused = 0;
    bool FStepped = false;
};
