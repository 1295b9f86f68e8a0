#include "platform/web/WheelZoom.h"

#include <gtest/gtest.h>

namespace {

// A report zooms only for a Ctrl+wheel turn the engine saw, once per turn.
TEST(WheelZoomGate, TakesAReportOnlyForATurnTheEngineSaw) {
    TWheelZoomGate gate;
    EXPECT_FALSE(gate.Reported(5000)) << "a page's report without a turn zoomed";
    gate.Turned(6000);
    EXPECT_TRUE(gate.Reported(6010));
    EXPECT_FALSE(gate.Reported(6200)) << "one turn zoomed twice";
}

TEST(WheelZoomGate, ForgetsTurnsThePageKept) {
    TWheelZoomGate gate;
    // The page prevented these turns: no report came while they were fresh.
    gate.Turned(1000);
    gate.Turned(1100);
    EXPECT_FALSE(gate.Reported(1100 + kWheelReportWindowMs + 1));
    // A fresh turn after a while starts a new count.
    gate.Turned(9000);
    EXPECT_TRUE(gate.Reported(9005));
    EXPECT_FALSE(gate.Reported(9300));
}

TEST(WheelZoomGate, StepsNoFasterThanItsPace) {
    TWheelZoomGate gate;
    for (int i = 0; i < 4; ++i)
        gate.Turned(20000 + i);
    EXPECT_TRUE(gate.Reported(20005));
    EXPECT_FALSE(gate.Reported(20010)) << "a touchpad's stream raced through the levels";
    EXPECT_TRUE(gate.Reported(20005 + kWheelStepMs));
}

TEST(WheelZoomGate, KeepsOnlyAFewUnusedTurns) {
    TWheelZoomGate gate;
    for (int i = 0; i < 100; ++i)
        gate.Turned(30000);
    int zooms = 0;
    for (int i = 0; i < 100; ++i)
        zooms += gate.Reported(30000 + std::uint64_t(i) * kWheelStepMs / 10) ? 1 : 0;
    EXPECT_LE(zooms, 8);
}

} // namespace
