/*
 * Parses the JSON reports that page frames send and uses them to tell which frame asked for a
 * navigation. ParseFrameReport turns text into a TFrameReport or nothing. The tracker then takes
 * reports through Reported, and a later call to Navigation names the responsible frame and may
 * fill in the request's form body. TopCommitted drops the frames of the page being left. Times are
 * passed in by the tests, so nothing waits on a real clock.
 */
#include "platform/web/FrameReport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TKind = TFrameReport::TKind;
using TClock = TFrameTracker::TClock;

struct ParseRow {
    const char *name;
    std::string json;
    std::optional<TKind> kind; // nothing: no report
    // Compared only when a kind is expected, so rejected rows leave it empty.
    std::string url;
};

// The three fields that say which frame is speaking, without braces, so that rows can splice them
// between their own. The parse test expects exactly these values back from every accepted row.
const std::string kStamp = R"("frame":"f1","top":false,"origin":"http://127.0.0.3")";

const std::vector<ParseRow> kParseRows = {
    {"a frame's own report", R"({"kind":"frame",)" + kStamp + R"(,"url":"http://127.0.0.3/"})",
     TKind::Frame, "http://127.0.0.3/"},
    {"a link followed, escapes decoded",
     R"({"kind":"intent",)" + kStamp + R"(,"url":"client://loadgame|h\u00e9\ud83c\udfae\/x"})",
     TKind::Intent, "client://loadgame|h\xC3\xA9\xF0\x9F\x8E\xAE/x"},
    {"a lone surrogate half becomes the replacement character",
     R"({"kind":"nav",)" + kStamp + R"(,"url":"a\ud800b"})", TKind::Nav,
     "a\xEF\xBF\xBD"
     "b"},
    {"an escaped NUL stays in the text, whole",
     R"({"kind":"doc",)" + kStamp + R"(,"url":"a\u0000b"})", TKind::Doc, std::string("a\0b", 3)},
    {"a wheel turn the page left alone",
     R"({"kind":"wheel",)" + kStamp + R"(,"url":"","dir":"in"})", TKind::Wheel, ""},
    {"a wheel turn without a direction",
     R"({"kind":"wheel",)" + kStamp + R"(,"url":"","dir":"up"})", std::nullopt, ""},
    {"an unknown kind", R"({"kind":"eval",)" + kStamp + R"(,"url":""})", std::nullopt, ""},
    {"no frame stamp", R"({"kind":"nav","url":"x"})", std::nullopt, ""},
    {"top given as text", R"({"kind":"nav","frame":"f","top":"true","origin":"","url":""})",
     std::nullopt, ""},
    {"a key twice", R"({"kind":"nav",)" + kStamp + R"(,"url":"a","url":"b"})", std::nullopt, ""},
    {"a number where text belongs", R"({"kind":"nav",)" + kStamp + R"(,"url":5})", std::nullopt,
     ""},
    {"a raw line break inside text", "{\"kind\":\"nav\"," + kStamp + ",\"url\":\"a\nb\"}",
     std::nullopt, ""},
    {"text after the object", R"({"kind":"nav",)" + kStamp + R"(,"url":""} x)", std::nullopt, ""},
    {"not an object", R"(["nav"])", std::nullopt, ""},
    {"cut short", R"({"kind":"nav",)" + kStamp + R"(,"url":"ab)", std::nullopt, ""},
    {"a form without its body",
     R"({"kind":"form",)" + kStamp +
         R"(,"url":"x","method":"POST",)"
         R"("enctype":"text/plain"})",
     std::nullopt, ""},
    {"larger than any login form",
     R"({"kind":"nav",)" + kStamp + R"(,"url":")" + std::string(kLargestFrameReport, 'a') + "\"}",
     std::nullopt, ""},
};

TEST(FrameReport, OnlyWellFormedReportsOfAKnownKindAreTaken) {
    for (const ParseRow &row : kParseRows) {
        const std::optional<TFrameReport> r = ParseFrameReport(row.json);
        // Must stop the test on a mismatch: the lines below dereference both optionals, which is
        // valid only when both hold a value.
        ASSERT_EQ(r.has_value(), row.kind.has_value()) << row.name;
        if (!r)
            continue;
        EXPECT_EQ(r->Kind, *row.kind) << row.name;
        EXPECT_EQ(r->Url, row.url) << row.name;
        EXPECT_EQ(r->FrameId, "f1") << row.name;
        EXPECT_EQ(r->Origin, "http://127.0.0.3") << row.name;
        EXPECT_FALSE(r->Top) << row.name;
    }
}

// Leaves the form part at its default, so a report of kind Form built here directly has no body to
// offer.
TFrameReport Report(TKind kind, std::string frame, bool top, std::string origin, std::string url) {
    TFrameReport r;
    r.Kind = kind;
    r.FrameId = std::move(frame);
    r.Top = top;
    r.Origin = std::move(origin);
    r.Url = std::move(url);
    return r;
}

TFrameReport Form(std::string frame, bool top, std::string origin, std::string action,
                  std::string body) {
    // The action is copied here and moved only on the next line, because it serves both as the
    // report's URL and as the form's own action. Moving it here would leave the form without one.
    TFrameReport r = Report(TKind::Form, std::move(frame), top, std::move(origin), action);
    r.Form = {std::move(action), "POST", "application/x-www-form-urlencoded", std::move(body)};
    return r;
}

const std::string kTop = "http://127.0.0.1:8080/login";
const std::string kOperator = "http://127.0.0.1:8080";
const std::string kAd = "http://127.0.0.3";
const std::string kGame = "client://loadgame|http://127.0.0.2/game";

struct TrackRow {
    const char *name;
    std::vector<TFrameReport> reports;
    std::string navigation;
    bool formSubmission;
    bool top;           // the frame the navigation is put down to
    std::string origin; // and its origin
    std::string body;   // what the navigation carries
};

// A navigation put down to the top page is expected with an empty origin, even if the report named
// one. When nobody reported it, the top page is assumed unless a frame of another site is known;
// then the result is a subframe with an empty origin, which MaySteer refuses. The last row matches
// although the queries differ, openmode=0 against openmode=1, since it is a form submission.
const std::vector<TrackRow> kTrackRows = {
    {"the top page's own link",
     {Report(TKind::Intent, "t", true, kOperator, kGame)},
     kGame,
     false,
     true,
     "",
     ""},
    {"an advertiser's link, even one aimed at the top page",
     {Report(TKind::Frame, "t", true, kOperator, kTop),
      Report(TKind::Intent, "ad", false, kAd, kGame)},
     kGame,
     false,
     false,
     kAd,
     ""},
    {"nobody reported it, and only the operator's frames are there",
     {Report(TKind::Frame, "t", true, kOperator, kTop),
      Report(TKind::Frame, "f", false, "http://127.0.0.1:9000", "")},
     kGame,
     false,
     true,
     "",
     ""},
    {"nobody reported it, and an advertiser's frame is there",
     {Report(TKind::Frame, "ad", false, kAd, "")},
     kGame,
     false,
     false,
     "",
     ""},
    {"the operator's form carries its body",
     {Form("t", true, kOperator, kGame, "user=player1&password=pw")},
     kGame,
     true,
     true,
     "",
     "user=player1&password=pw"},
    {"the operator's form does not dress the advertiser's submission",
     {Form("t", true, kOperator, kGame, "user=player1&password=pw"),
      Report(TKind::Intent, "ad", false, kAd, kGame)},
     kGame,
     true,
     false,
     kAd,
     ""},
    {"an older report of another link does not claim the navigation",
     {Report(TKind::Intent, "t", true, kOperator, "http://127.0.0.1:8080/help")},
     kGame,
     false,
     true,
     "",
     ""},
    {"a GET form's navigation carries the fields the report lacks",
     {Report(TKind::Form, "ad", false, kAd, "http://127.0.0.3/x?openmode=0")},
     "http://127.0.0.3/x?openmode=1",
     true,
     false,
     kAd,
     ""},
};

TEST(FrameTracker, EachNavigationIsPutDownToTheFrameThatAskedForIt) {
    for (const TrackRow &row : kTrackRows) {
        TFrameTracker tracker;
        // A made-up instant of 100 s; the navigation follows 10 ms later, so each report is still
        // fresh when it is looked up.
        const TClock::time_point t{100s};
        for (const TFrameReport &r : row.reports)
            tracker.Reported(r, t);
        TWebRequest request;
        request.Url = row.navigation;
        // The request is passed to be changed: its PostData starts empty and is filled only if a
        // matching form report from the responsible frame has a body.
        const TWebFrame frame = tracker.Navigation(request, kTop, row.formSubmission, t + 10ms);
        EXPECT_EQ(frame.IsTop, row.top) << row.name;
        EXPECT_EQ(frame.Origin, row.origin) << row.name;
        EXPECT_EQ(request.PostData, row.body) << row.name;
    }
}

TEST(FrameTracker, AReportIsUsedOnceAndANewTopPageForgetsTheFrames) {
    TFrameTracker tracker;
    const TClock::time_point t{100s};
    tracker.Reported(Form("t", true, kOperator, kGame, "a=1"), t);
    TWebRequest first;
    first.Url = kGame;
    tracker.Navigation(first, kTop, true, t);
    EXPECT_EQ(first.PostData, "a=1");
    TWebRequest second;
    second.Url = kGame;
    // The same address at the same instant, so only the earlier use of the report can explain why
    // the body is now empty.
    tracker.Navigation(second, kTop, true, t);
    EXPECT_EQ(second.PostData, "") << "a form dresses one navigation only";

    tracker.Reported(Report(TKind::Frame, "ad", false, kAd, ""), t);
    TWebRequest unreported;
    unreported.Url = kGame;
    // The advertiser's frame has only announced itself and asked for nothing, yet its presence is
    // enough to keep an unreported navigation from being credited to the top page.
    EXPECT_FALSE(tracker.Navigation(unreported, kTop, false, t).IsTop);
    tracker.TopCommitted();
    EXPECT_TRUE(tracker.Navigation(unreported, kTop, false, t).IsTop)
        << "the advertiser's frame went with the page it was on";

    // A page that makes more frames than are kept is treated as having others among them.
    for (std::size_t i = 0; i <= TFrameTracker::kMostFrames; ++i)
        tracker.Reported(Report(TKind::Frame, "f" + std::to_string(i), false, kOperator, ""), t);
    // The loop runs to kMostFrames inclusive, so it reports one frame more than is kept. All of
    // them are the operator's, and without the overflow the answer would be the top page.
    EXPECT_FALSE(tracker.Navigation(unreported, kTop, false, t).IsTop);
}

} // namespace
