// Which account a start plays and the names running programs hold, without a display.

#include "platform/Instances.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// ChooseAccount tries accounts upwards from 1 and returns the first free one, or 0 when none is
// free and the start must be handed over. The allowed number is held between 1 and 4: a setting of
// 9 stops after asking about 4, and 0 still asks about 1.
TEST(ChooseAccount, TheFirstFreeAccountUpToTheAllowed) {
    const struct {
        const char *name;
        int allowed;
        std::set<int> running;
        int chosen;
        std::vector<int> asked;
    } rows[] = {
        {"nothing runs", 1, {}, 1, {1}},
        {"one allowed, it runs: hand over", 1, {1}, 0, {1}},
        {"two allowed, the first runs", 2, {1}, 2, {1, 2}},
        {"two allowed, both run: hand over", 2, {1, 2}, 0, {1, 2}},
        {"a gap is filled", 4, {1, 3}, 2, {1, 2}},
        {"never more than four", 9, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        {"a setting below one is one", 0, {1}, 0, {1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Records each question, which proves the search stops at the first free account. With 1
        // and 3 running it asks about 1 and 2, and never reaches 3.
        std::vector<int> asked;
        const int chosen = ChooseAccount(row.allowed, [&](int a) {
            asked.push_back(a);
            return !row.running.count(a);
        });
        EXPECT_EQ(chosen, row.chosen);
        EXPECT_EQ(asked, row.asked);
    }
}

TEST(InstanceName, OnePerChannelHomeAndAccount) {
    const std::string a = InstanceName(83, "/home/p/.local/share", 1);
    EXPECT_EQ(a, InstanceName(83, "/home/p/.local/share", 1));
    const std::set<std::string> names = {a, InstanceName(84, "/home/p/.local/share", 1),
                                         InstanceName(83, "/home/q/.local/share", 1),
                                         InstanceName(83, "/home/p/.local/share", 2)};
    // A set drops duplicates, so four names remain only if channel, home and account each change
    // the result.
    EXPECT_EQ(names.size(), 4u);
    // Safe as a file, socket or mutex name: no separators, nothing a system treats specially.
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        // The home path's slashes and dot must therefore not reach the name as they are.
        EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos);
        EXPECT_LT(n.size(), 64u);
    }
}

TEST(AccountSubfolder, TheFirstAccountKeepsTheProfileItself) {
    EXPECT_EQ(AccountSubfolder(1), "");
    EXPECT_EQ(AccountSubfolder(2), "account2");
    EXPECT_EQ(AccountSubfolder(4), "account4");
}

} // namespace
