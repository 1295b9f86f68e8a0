/*
 * Runs two tables through the address helpers: one for the form in which an address goes to the
 * engine, one for whether it counts as a web address. The first table fixes which bytes are
 * escaped, which are dropped and which are left alone. The second expects the scheme to be
 * recognised through stray whitespace and controls, so that a disguised one is still seen for what
 * it is.
 */
#include "platform/web/WebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EncodeRow {
    const char *name;
    std::string input;
    std::string expected;
};

// Bytes above ASCII become one escape each, so the two bytes C3 A9 give %C3%A9 and a lone E9 gives
// %E9. Strings holding a NUL pass their length, 30 and 24, because a plain literal would end at
// the first NUL. The "f" is a separate literal since \x7Ff would be read as one longer hex escape.
const std::vector<EncodeRow> kEncodeRows = {
    {"plain ASCII unchanged", "http://g.example/play?s=1#top", "http://g.example/play?s=1#top"},
    {"non-ASCII in path, query and fragment as UTF-8 escapes",
     "http://g.example/\xC3\xA9t\xC3\xA9?name=\xE7\x8E\xA9\xE5\xAE\xB6#\xC3\xA9",
     "http://g.example/%C3%A9t%C3%A9?name=%E7%8E%A9%E5%AE%B6#%C3%A9"},
    {"escapes already there are not escaped again", "http://g.example/%C3%A9?a=%20b%25",
     "http://g.example/%C3%A9?a=%20b%25"},
    {"a stray percent sign stays for the engine", "http://g.example/100%?x=%zz",
     "http://g.example/100%?x=%zz"},
    {"spaces stay for the engine to escape or trim", " http://g.example/a b?c d ",
     " http://g.example/a b?c d "},
    {"IDN host escaped for the engine to turn into IDNA", "http://\xC3\xA9t\xC3\xA9.example/",
     "http://%C3%A9t%C3%A9.example/"},
    {"bytes that are not UTF-8 pass as they stand", "http://g.example/?q=\xE9",
     "http://g.example/?q=%E9"},
    {"mixed escaped and raw", "http://g.example/?a=%C3%A9&b=\xC3\xA9",
     "http://g.example/?a=%C3%A9&b=%C3%A9"},
    {"empty", "", ""},
    {"blank page", "about:blank", "about:blank"},
    {"a NUL, CR or LF inside is escaped, never left to cut the address",
     std::string("http://g.example/a\0b?c=\r\nd\te\x7F"
                 "f",
                 30),
     "http://g.example/a%00b?c=%0D%0Ad%09e%7Ff"},
    {"controls at either end are dropped as the engine drops them",
     std::string("\0\n http://g.example/ \r\n\0", 24), " http://g.example/ "},
};

// A percent sign is never escaped itself; if it were, the second pass would turn %C3 into %25C3.
TEST(WebAddress, EngineAddressEscapesOnlyWhatTheEngineWouldMisread) {
    for (const EncodeRow &row : kEncodeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EngineAddress(row.input), row.expected);
        // Encoding twice changes nothing: a reload of an address the engine reported sends
        // the same bytes again.
        EXPECT_EQ(EngineAddress(EngineAddress(row.input)), row.expected);
    }
}

struct SchemeRow {
    const char *name;
    std::string input;
    bool web;
};

// Browsers skip leading spaces and controls and drop tabs and line breaks inside an address, so
// "java\nscript:" runs as javascript and "ht\ttp:" loads as http. The whole scheme up to the colon
// has to match: "httpx" and "https2" only share a prefix, and an http address later in the text
// counts for nothing.
const std::vector<SchemeRow> kSchemeRows = {
    {"http", "http://g.example/play", true},
    {"https", "https://g.example/play", true},
    {"capitals", "HTTPS://g.example/", true},
    {"leading spaces and controls", " \t\x01http://g.example/", true},
    {"tab inside the scheme", "ht\ttp://g.example/", true},
    {"file", "file:///etc/passwd", false},
    {"javascript", "javascript:alert(1)", false},
    {"javascript hidden by a line break", "java\nscript:alert(1)", false},
    {"javascript in capitals after a space", "  JavaScript:alert(1)", false},
    {"data", "data:text/html,<script>alert(1)</script>", false},
    {"another program's protocol", "steam://run/1", false},
    {"looks like http but is not", "httpx://g.example/", false},
    {"http as a prefix of a longer scheme", "https2://g.example/", false},
    {"blob", "blob:http://g.example/uuid", false},
    {"about", "about:blank", false},
    {"relative", "/play?s=1", false},
    {"query only", "?client://loadgame|http://g.example/", false},
    {"no scheme", "g.example/play", false},
    {"empty", "", false},
};

TEST(WebAddress, OnlyHttpAndHttpsAreWebAddresses) {
    for (const SchemeRow &row : kSchemeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsWebAddress(row.input), row.web);
    }
}

} // namespace
