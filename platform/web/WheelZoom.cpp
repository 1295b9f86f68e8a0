#include "platform/web/WheelZoom.h"

namespace {
// More unused turns than this are old news: the page took them.
constexpr unsigned kMaxUnusedTurns = 8;
} // namespace

void TWheelZoomGate::Turned(std::uint64_t nowMs) {
    if (nowMs - FLastTurn > kWheelReportWindowMs)
        FUnused = 0;
    FLastTurn = nowMs;
    if (FUnused < kMaxUnusedTurns)
        ++FUnused;
}

bool TWheelZoomGate::Reported(std::uint64_t nowMs) {
    if (FUnused == 0 || nowMs < FLastTurn || nowMs - FLastTurn > kWheelReportWindowMs)
        return false;
    --FUnused;
    if (FStepped && nowMs - FLastStep < kWheelStepMs)
        return false;
    FStepped = true;
    FLastStep = nowMs;
    return true;
}
