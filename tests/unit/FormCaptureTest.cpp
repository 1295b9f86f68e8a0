#include "platform/web/FormCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = TPendingForm::TClock;

const TCapturedForm kLogin{"http://g.example/login", "POST", "application/x-www-form-urlencoded",
                           "user=a%20b&pass=%3C%3E"};
const TCapturedForm kPlain{"http://g.example/note", "POST", "text/plain", "a=1\r\nb=2\r\n"};
// A GET aimed at an address the engine cannot parse: its navigation arrives without fields.
const TCapturedForm kGameGet{"client://loadgame|7?old=1#f", "GET",
                             "application/x-www-form-urlencoded", "ch=83&id=x"};

// One report, one navigation and the request expected once they are merged. The age limit is
// inclusive: a report exactly kLongestWait old still counts, one 1 ms older does not.
struct PendingRow {
    const char *name;
    // With nullopt, Reported is not called for the row.
    std::optional<TCapturedForm> reported;
    std::string url; // of the navigation
    bool formSubmission;
    TClock::duration age; // of the report when the navigation begins
    std::string method, expectedUrl, body, headers;
};

// In the request before the merge. The content type is expected behind it, so the merge must
// append to the headers and not replace them.
const std::string kReferer = "Referer: http://g.example/\r\n";

const std::vector<PendingRow> kPendingRows = {
    {"a POST takes its body and content type", kLogin, "http://g.example/login", true, 1s, "POST",
     "http://g.example/login", "user=a%20b&pass=%3C%3E",
     kReferer + "Content-Type: application/x-www-form-urlencoded\r\n"},
    {"a text/plain POST keeps its type", kPlain, "http://g.example/note", true, 0s, "POST",
     "http://g.example/note", "a=1\r\nb=2\r\n", kReferer + "Content-Type: text/plain\r\n"},
    {"a GET to the address reported gets its fields back as its query", kGameGet,
     "client://loadgame|7?old=1#f", true, 1s, "GET", "client://loadgame|7?ch=83&id=x", "",
     kReferer},
    {"a GET the engine built itself keeps its address", kGameGet, "http://g.example/?ch=83", true,
     1s, "GET", "http://g.example/?ch=83", "", kReferer},
    {"a GET without fields keeps its address", TCapturedForm{"client://x", "GET", "", ""},
     "client://x", true, 1s, "GET", "client://x", "", kReferer},
    {"a report just at the limit still counts", kLogin, "http://g.example/login", true,
     TPendingForm::kLongestWait, "POST", "http://g.example/login", "user=a%20b&pass=%3C%3E",
     kReferer + "Content-Type: application/x-www-form-urlencoded\r\n"},
    {"a report older than the limit dresses nothing", kLogin, "http://g.example/login", true,
     TPendingForm::kLongestWait + 1ms, "GET", "http://g.example/login", "", kReferer},
    {"a navigation that is no form submission", kLogin, "http://g.example/login", false, 1s, "GET",
     "http://g.example/login", "", kReferer},
    {"nothing reported", std::nullopt, "http://g.example/login", true, 1s, "GET",
     "http://g.example/login", "", kReferer},
    {"an encoding with CR LF in it adds no header line of its own",
     TCapturedForm{"http://g.example/login", "POST", "text/plain\r\nX-Evil: 1", "a=1"},
     "http://g.example/login", true, 1s, "POST", "http://g.example/login", "a=1",
     kReferer + "Content-Type: application/x-www-form-urlencoded\r\n"},
};

} // namespace

TEST(FormCapture, TheNextFormNavigationCarriesWhatThePageReported) {
    const TClock::time_point reportedAt{100s};
    for (const PendingRow &row : kPendingRows) {
        SCOPED_TRACE(row.name);
        TPendingForm pending;
        if (row.reported)
            pending.Reported(*row.reported, reportedAt);
        TWebRequest r;
        r.Url = row.url;
        r.Headers = kReferer;
        pending.TakeInto(r, row.formSubmission, reportedAt + row.age);
        EXPECT_EQ(r.Method, row.method);
        EXPECT_EQ(r.Url, row.expectedUrl);
        EXPECT_EQ(r.PostData, row.body);
        EXPECT_EQ(r.Headers, row.headers);

        // The report is used up by the navigation, whatever it was.
        TWebRequest again;
        // Taken as a form submission of the same age, so in the rows whose first navigation
        // carried a body, only the used-up report explains why this one has none.
        again.Url = row.url;
        pending.TakeInto(again, true, reportedAt + row.age);
        EXPECT_EQ(again.Method, "GET");
        EXPECT_EQ(again.PostData, "");
    }
}

TEST(FormCapture, AClearedReportDressesNothing) {
    TPendingForm pending;
    pending.Reported(kLogin, TClock::time_point{});
    pending.Clear();
    TWebRequest r;
    // The address matches the report and the age is zero, so without Clear this request would
    // become kLogin's POST.
    r.Url = kLogin.Action;
    pending.TakeInto(r, true, TClock::time_point{});
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.PostData, "");
    EXPECT_EQ(r.Headers, "");
}

TEST(FormCapture, ScriptStringsCannotEndTheirStringOrTheirScriptElement) {
    struct Row {
        const char *name;
        std::string text, literal;
    };
    for (const Row &row : std::vector<Row>{
             {"plain", "a=1&b=2", "\"a=1&b=2\""},
             {"quotes and backslashes", "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
             {"a closing script tag", "</script><b>", "\"\\u003c/script>\\u003cb>\""},
             {"line breaks", "a\r\nb\n", "\"a\\r\\nb\\n\""},
             {"other control characters", std::string("\x01\t\x1f", 3),
              "\"\\u0001\\u0009\\u001f\""},
             {"DEL", "a\x7f", "\"a\\u007f\""},
             {"UTF-8 as it is", "\xE7\x8E\xA9\xE5\xAE\xB6", "\"\xE7\x8E\xA9\xE5\xAE\xB6\""},
             {"empty", "", "\"\""},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScriptString(row.text), row.literal);
    }
}

TEST(FormCapture, TheReplayPageSubmitsTheRequestWithItsMethodAndEncoding) {
    struct Row {
        const char *name;
        TWebRequest request;
        std::vector<std::string> has, hasNot;
    };
    TWebRequest urlencoded;
    urlencoded.Url = "http://g.example/login?x=\"1\"";
    urlencoded.Method = "POST";
    urlencoded.PostData = "user=a&note=%3C%2Fscript%3E";
    urlencoded.Headers = "Content-Type: application/x-www-form-urlencoded\r\n";
    TWebRequest plain = urlencoded;
    // A lower-case header name and a charset parameter must still select the text/plain form.
    plain.Headers = "content-type: text/plain; charset=utf-8\r\n";
    plain.PostData = "user=a\r\nnote=</script>\r\n";
    TWebRequest noMethod = urlencoded;
    noMethod.Method = "";
    noMethod.Headers = "";
    for (const Row &row : std::vector<Row>{
             {"urlencoded",
              urlencoded,
              {"f.action=\"http://g.example/login?x=\\\"1\\\"\";", "f.method=\"POST\";",
               "new URLSearchParams(\"user=a&note=%3C%2Fscript%3E\")", "f.submit();"},
              {"text/plain"}},
             {"text/plain by the content type, its body unable to close the script",
              plain,
              {"f.enctype='text/plain';var lines=\"user=a\\r\\nnote=\\u003c/script>\\r\\n\"",
               "f.submit();"},
              {"URLSearchParams"}},
             {"POST when the request names no method", noMethod, {"f.method=\"POST\";"}, {}},
         }) {
        SCOPED_TRACE(row.name);
        const std::string page = FormReplayPage(row.request);
        // Equal first and last positions mean the tag does not occur twice, so text from the
        // request has not opened or closed a script element of its own.
        EXPECT_EQ(page.find("<script>"), page.rfind("<script>"));
        EXPECT_EQ(page.find("</script>"), page.rfind("</script>"));
        for (const std::string &s : row.has)
            EXPECT_NE(page.find(s), std::string::npos) << s;
        for (const std::string &s : row.hasNot)
            EXPECT_EQ(page.find(s), std::string::npos) << s;
    }
}

TEST(FormCapture, TheFrameScriptIsEmbeddedWholeAndPostsOnItsChannel) {
    const std::string_view script = FrameScript();
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(script.data()[script.size()], '\0');
    EXPECT_TRUE(script.ends_with("})();\n"));
    // It takes its channel once, at document start, and posts every report through it.
    EXPECT_NE(script.find(std::string("window.webkit.messageHandlers.") + kFrameScriptChannel),
              std::string_view::npos);
    EXPECT_NE(script.find("channel.postMessage"), std::string_view::npos);
    EXPECT_NE(script.find("post('form'"), std::string_view::npos);
}
