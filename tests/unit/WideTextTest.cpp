// UTF-8 and the UTF-16 of wide system calls: every row converts both ways, and what the system
// can hand out (lone surrogates included) comes back exactly as it went.

#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row is one pair checked in both directions, so a failure in either converter shows up under
// the row's name.
TEST(WideTextTest, ConvertsBothWaysWithoutLoss) {
    struct Row {
        const char *name;
        std::string utf8;
        std::u16string utf16;
    };
    // A lone surrogate takes the ordinary three-byte form: 0xD83D gives ED A0 BD. The literal
    // before "b" is split because b is a hex digit and would otherwise join the \xBD escape.
    const std::vector<Row> rows = {
        {"empty", "", u""},
        {"ASCII", "http://127.0.0.1/a?b=c", u"http://127.0.0.1/a?b=c"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"Chinese", "\xE6\x8F\x90\xE7\xA4\xBA", u"\u63D0\u793A"},
        {"outside the basic plane", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
        {"lone high surrogate",
         "a\xED\xA0\xBD"
         "b",
         std::u16string{u'a', char16_t(0xD83D), u'b'}},
        {"lone low surrogate at the end", "a\xED\xBE\xAE", std::u16string{u'a', char16_t(0xDFAE)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
        EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
    }
}

// Only the way from UTF-8 is checked, since U+FFFD does not tell which byte it replaced.
TEST(WideTextTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    struct Row {
        const char *name;
        std::string utf8;
        std::u16string utf16;
    };
    // Each rejected byte yields its own U+FFFD: E6 8F at the end gives two, and F4 90 80 80, which
    // would be 0x110000, gives four.
    const std::vector<Row> rows = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut short at the end", "a\xE6\x8F", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
    }
}

} // namespace
