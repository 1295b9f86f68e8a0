/*
 * Checks how header text is split, looked up and extended, which content type a form may send, and
 * how requests and schemes are sorted. Parsing and lookup run over the same rows, so a header that
 * one refuses cannot be found by the other. Adding is held to the same line rules, and its result
 * is read back through the lookup.
 */
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HeaderRow {
    const char *name;
    std::string headers;
    std::string parsed;      // "Name=Value" for each header, joined by '|'
    std::string contentType; // RequestHeaderValue(headers, "Content-Type")
};

// Only CRLF ends a line. In "X-A\rB: 1" the lone CR therefore belongs to the name, and the whole
// line is dropped instead of yielding a header B. The same holds for a stray CR, LF or NUL in a
// value: the line goes, and the ones after it are still read. The NUL row passes its length, 23,
// so that the literal is not cut at the NUL.
const std::vector<HeaderRow> kHeaderRows = {
    {"headers in order", "Referer: http://g.example/\r\nContent-Type: text/plain\r\n",
     "Referer=http://g.example/|Content-Type=text/plain", "text/plain"},
    {"the name's case is ignored when looking one up", "content-TYPE: text/plain\r\n",
     "content-TYPE=text/plain", "text/plain"},
    {"spaces after the colon are not the value", "A:1\r\nContent-Type:   x/y\r\n",
     "A=1|Content-Type=x/y", "x/y"},
    {"a value of spaces only is empty", "Content-Type:   \r\n", "Content-Type=", ""},
    {"a colon inside the value stays", "Referer: http://g.example:8080/\r\n",
     "Referer=http://g.example:8080/", ""},
    {"lines without a name or a colon are no headers", ": v\r\nnoise\r\nA: 1\r\n", "A=1", ""},
    {"the last line may lack its CRLF", "A: 1\r\nContent-Type: text/plain",
     "A=1|Content-Type=text/plain", "text/plain"},
    {"the first of two of a name counts", "Content-Type: a/b\r\ncontent-type: c/d\r\n",
     "Content-Type=a/b|content-type=c/d", "a/b"},
    {"a longer name that starts the same is another header", "Content-Type-Options: x\r\n",
     "Content-Type-Options=x", ""},
    {"no headers", "", "", ""},
    {"a name with a lone CR is no header", "X-A\rB: 1\r\nA: 2\r\n", "A=2", ""},
    {"a name with a lone LF is no header", "X\nContent-Type: evil\r\nA: 2", "A=2", ""},
    {"a name with a space or a control is no header", "X A: 1\r\nX\x01: 2\r\n", "", ""},
    {"a value with a lone CR or LF is no header",
     "Content-Type: a\rSet-Cookie: x\r\nB: c\nd\r\nA: 1", "A=1", ""},
    {"a value with a NUL is no header", std::string("Content-Type: a\0b\r\nA: 1", 23), "A=1", ""},
    {"a line with a lone CR or LF is no header", "X-A\rB: 1\r\nC: d\ne\r\nA: 1\r\n", "A=1", ""},
};

// Keeps order and duplicates, so two headers A and B come out as "A=1|B=2". The bar is added only
// once something has been written.
std::string Joined(const std::vector<TRequestHeader> &headers) {
    std::string out;
    for (const TRequestHeader &h : headers)
        out += (out.empty() ? "" : "|") + h.Name + "=" + h.Value;
    return out;
}

} // namespace

TEST(WebRequest, HeadersAreReadOneWayForLookupAndForTheEngine) {
    for (const HeaderRow &row : kHeaderRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Joined(ParseRequestHeaders(row.headers)), row.parsed);
        // The same name is looked up in each row; rows without a valid Content-Type line expect an
        // empty value.
        EXPECT_EQ(RequestHeaderValue(row.headers, "Content-Type"), row.contentType);
    }
}

TEST(WebRequest, AHeaderThatWouldSplitTheRequestIsNeverAdded) {
    // Each value would end its line early or change where the name stops. "text/plain\r\nX-Evil:
    // 1", written as it stands, would become two headers. The NUL value needs its length of 3, or
    // it would shrink to a harmless "a".
    struct Row {
        const char *name;
        std::string header, value;
    } rows[] = {
        {"CRLF in the value", "Content-Type", "text/plain\r\nX-Evil: 1"},
        {"lone CR in the value", "Content-Type", "a\rb"},
        {"lone LF in the value", "Content-Type", "a\nb"},
        {"NUL in the value", "Content-Type", std::string("a\0b", 3)},
        {"CRLF in the name", "X\r\nEvil", "1"},
        {"colon in the name", "X:Evil", "1"},
        {"empty name", "", "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string headers = "Referer: http://g.example/\r\n";
        AddRequestHeader(headers, row.header, row.value);
        // The text that was there before must stay as it was, with no half-written line at its
        // end.
        EXPECT_EQ(headers, "Referer: http://g.example/\r\n");
    }
}

TEST(WebRequest, AFormsContentTypeIsOneOfItsTwoEncodings) {
    EXPECT_EQ(FormContentType("text/plain"), "text/plain");
    EXPECT_EQ(FormContentType("application/x-www-form-urlencoded"),
              "application/x-www-form-urlencoded");
    // The type has to match as a whole. Accepting it by its beginning would carry the line break
    // into the request's headers; anything unknown, empty included, falls back to the URL-encoded
    // form.
    EXPECT_EQ(FormContentType("text/plain\r\nX-Evil: 1"), "application/x-www-form-urlencoded");
    EXPECT_EQ(FormContentType(""), "application/x-www-form-urlencoded");
}

TEST(WebRequest, AnAddedHeaderReadsBackAfterTheOthers) {
    std::string headers = "Referer: http://g.example/\r\n";
    AddRequestHeader(headers, "Content-Type", "text/plain");
    EXPECT_EQ(headers, "Referer: http://g.example/\r\nContent-Type: text/plain\r\n");
    EXPECT_EQ(RequestHeaderValue(headers, "content-type"), "text/plain");

    // Header text whose last line lacks its CRLF keeps that line whole.
    std::string unended = "Referer: http://g.example/";
    // The missing CRLF has to be put in first. Without it the new header would run on as part of
    // the Referer's value.
    AddRequestHeader(unended, "Content-Type", "text/plain");
    EXPECT_EQ(unended, "Referer: http://g.example/\r\nContent-Type: text/plain\r\n");
}

TEST(WebRequest, AHeaderThatWouldBreakItsLineIsNotAdded) {
    struct Row {
        const char *name;
        std::string header, value;
    };
    const Row rows[] = {
        {"CRLF in the value", "Content-Type", "text/plain\r\nX-Evil: 1"},
        {"lone LF in the value", "Content-Type", "a\nb"},
        {"NUL in the value", "Content-Type", std::string("a\0b", 3)},
        {"CR in the name", "X\rY", "1"},
        {"colon in the name", "X:Y", "1"},
        {"empty name", "", "1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string headers = "A: 1\r\n";
        // The return value tells the caller that the header was left out, which the text alone
        // does not show.
        EXPECT_FALSE(AddRequestHeader(headers, row.header, row.value));
        EXPECT_EQ(headers, "A: 1\r\n");
    }
}

namespace {

struct BodyRow {
    const char *name;
    TWebRequest request;
    bool plainBlank;
    bool carriesBody;
};

TWebRequest Request(std::string url, std::string method, std::string body, std::string headers) {
    TWebRequest r;
    r.Url = std::move(url);
    r.Method = std::move(method);
    r.PostData = std::move(body);
    r.Headers = std::move(headers);
    return r;
}

// Plain blank needs the address, the method and the absence of headers together: one header or a
// POST is enough to lose it. A body counts when there is post data, even with no method named, or
// when the method is POST, even with no data.
const std::vector<BodyRow> kBodyRows = {
    {"the blank page", Request("about:blank", "GET", "", ""), true, false},
    {"a page", Request("http://g.example/", "GET", "", ""), false, false},
    {"a blank page with headers", Request("about:blank", "GET", "", "A: 1\r\n"), false, false},
    {"a blank page posted to", Request("about:blank", "POST", "", ""), false, true},
    {"a body without a method", Request("http://g.example/", "", "a=1", ""), false, true},
    {"a POST without a body", Request("http://g.example/", "POST", "", ""), false, true},
};

} // namespace

TEST(WebRequest, OnlyTheBareBlankPageIsPlainAndAnyBodyOrPostIsReplayed) {
    for (const BodyRow &row : kBodyRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPlainBlank(row.request), row.plainBlank);
        EXPECT_EQ(CarriesBody(row.request), row.carriesBody);
    }
}

TEST(WebRequest, TheEngineLoadsWebSchemesAndHandsOverTheRest) {
    struct Row {
        const char *url;
        bool web;
    };
    // The temporary vector lives until the loop ends, because the range-for binds it to a
    // reference.
    for (const Row &row : std::vector<Row>{{"http://g.example/", true},
                                           {"https://g.example/", true},
                                           {"about:blank", true},
                                           {"data:text/html,x", true},
                                           {"blob:http://g.example/1", true},
                                           {"javascript:void(0)", true},
                                           {"client://loadgame|1", false},
                                           {"mailto:a@g.example", false},
                                           {"file:///etc/passwd", false},
                                           {"HTTP://g.example/", false},
                                           {"", false}}) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(IsWebScheme(row.url), row.web);
    }
}
