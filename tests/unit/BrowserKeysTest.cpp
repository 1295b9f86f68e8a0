#include "platform/web/BrowserKeys.h"

#include <gtest/gtest.h>

namespace {

struct KeyRow {
    const char *name;
    TEngineKey key;
    bool withheld;
};

// Keys that would take the page away from the player are withheld from the engine; the keys a
// page or a text field uses are not.
const KeyRow kRows[] = {
    {"CtrlNOpensNoWindow", {'N', true, false, false}, true},
    {"PlainNIsTyping", {'N', false, false, false}, false},
    {"CtrlShiftNOpensNoWindow", {'N', true, false, true}, true},
    {"BackspaceDoesNotGoBack", {0x08, false, false, false}, true},
    {"CtrlBackspaceDeletesAWord", {0x08, true, false, false}, false},
    {"AltLeftDoesNotGoBack", {0x25, false, true, false}, true},
    {"AltRightDoesNotGoForward", {0x27, false, true, false}, true},
    {"PlainLeftMovesInThePage", {0x25, false, false, false}, false},
    {"BrowserBackKey", {0xA6, false, false, false}, true},
    {"F5IsTheProgramsReload", {0x74, false, false, false}, true},
    {"CtrlF5IsTheProgramsReload", {0x74, true, false, false}, true},
    {"CtrlRIsTheProgramsReload", {'R', true, false, false}, true},
    {"F9IsLeftToThePage", {0x78, false, false, false}, false},
    {"CtrlCCopies", {'C', true, false, false}, false},
    {"TabMovesTheFocus", {0x09, false, false, false}, false},
    {"EnterSubmits", {0x0D, false, false, false}, false},
};

TEST(BrowserKeys, EngineCommandKeysAreWithheld) {
    for (const KeyRow &row : kRows)
        EXPECT_EQ(IsEngineCommandKey(row.key), row.withheld) << row.name;
}

} // namespace
