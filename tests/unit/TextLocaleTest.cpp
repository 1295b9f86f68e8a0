/*
 * Checks which charset names count as able to carry Chinese, then runs the locale switch on the
 * process's real locale, which a guard saves and puts back around that test.
 */
#include "platform/linux/TextLocale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextLocaleTest, OnlyCharsetsThatCarryChineseAreKept) {
    struct Row {
        const char *codeset;
        bool kept;
    };
    const Row rows[] = {
        {"UTF-8", true},   {"utf-8", true},      {"GB18030", true},         {"GBK", true},
        {"BIG5", true},    {"BIG5-HKSCS", true}, {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false},
        {"EUC-JP", false}, {"", false},          {nullptr, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.codeset ? row.codeset : "(none)");
        EXPECT_EQ(CharsetCanCarryChinese(row.codeset), row.kept);
    }
}

// The process's own locale, put back afterwards so other tests see what they started with.
class LocaleGuard {
public:
    // A null locale only asks for the current one. The answer is copied because a later setlocale
    // call may overwrite the text it points to.
    LocaleGuard() : FSaved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, FSaved.c_str()); }

private:
    std::string FSaved;
};

TEST(TextLocaleTest, ThePlainCLocaleSwitchesToUtf8AndAUtf8LocaleStays) {
    LocaleGuard guard;
    // Starts from "C" whatever the environment set, so the first call below has something to
    // switch.
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    EXPECT_TRUE(UseUtf8WhereTheLocaleCannotCarryChinese());
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");

    // Now in a UTF-8 locale: nothing to do.
    EXPECT_FALSE(UseUtf8WhereTheLocaleCannotCarryChinese());
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
}

} // namespace
