/*
 * Feeds series of process-end ticks to TCrashRecovery and checks the action returned for each end,
 * then checks the markup CrashPage builds around an address. The recovery object carries state
 * from one call to the next, so the ends of a row go in order to one object.
 */
#include "controls/CrashRecovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Row {
    const char *name;
    std::vector<DWORD> ends; // ticks at which the page's process ended, in order
    std::vector<TCrashAction> actions;
};

using A = TCrashAction;

// The gap is counted from the previous end: 30999 - 1000 = 29999 still shows the page, 31000 -
// 1000 = 30000 reloads. Across the wrap the unsigned difference 0x400 - 0xFFFFF000 is 0x1400, or
// 5120 ticks.
const std::vector<Row> kRows = {
    {"first end reloads", {1000}, {A::Reload}},
    {"second end within 30 s shows our page", {1000, 5000}, {A::Reload, A::ShowCrashPage}},
    {"just under 30 s still counts", {1000, 30999}, {A::Reload, A::ShowCrashPage}},
    {"30 s later reloads again", {1000, 31000}, {A::Reload, A::Reload}},
    {"a third end soon after our page shows it again",
     {1000, 2000, 20000},
     {A::Reload, A::ShowCrashPage, A::ShowCrashPage}},
    {"the window runs from the last end, not the first",
     {0, 20000, 45000},
     {A::Reload, A::ShowCrashPage, A::ShowCrashPage}},
    {"a quiet minute after our page starts over",
     {0, 1000, 61000},
     {A::Reload, A::ShowCrashPage, A::Reload}},
    {"the tick counter wrapping is still 2 s",
     {0xFFFFF000u, 0x00000400u},
     {A::Reload, A::ShowCrashPage}},
    {"the first end at tick zero", {0, 10}, {A::Reload, A::ShowCrashPage}},
};

TEST(CrashRecovery, ReloadOnceThenOurPageWithinThirtySeconds) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row, so ends from the row before are not remembered.
        TCrashRecovery r;
        ASSERT_EQ(row.ends.size(), row.actions.size());
        for (size_t i = 0; i < row.ends.size(); ++i)
            EXPECT_EQ(r.ProcessEnded(row.ends[i]), row.actions[i]) << "end " << i;
    }
}

TEST(CrashRecovery, ThePageKeepsTheAddressAsTextOnly) {
    const std::string page = CrashPage("http://g.example/p?a=1&b=\"><script>x()</script>'");
    EXPECT_NE(page.find("data-address=\"http://g.example/p?a=1&amp;b=&quot;&gt;&lt;script&gt;"
                        "x()&lt;/script&gt;&#39;\""),
              std::string::npos)
        << page;
    // The raw tag must be absent from the whole page, not just from the attribute.
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
    EXPECT_NE(page.find("id=\"retry\""), std::string::npos);
}

} // namespace
