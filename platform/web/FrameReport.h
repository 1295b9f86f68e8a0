#pragma once
// What the program's frame script tells the program about the frames of a page, and what the
// program makes of it. The script runs in every frame in a script world of the program's own,
// which the page's scripts cannot reach, and stamps every report with the frame it runs in:
// an identity of its own making, whether the frame is the top one, and the frame's origin as
// its own location object reads it. A page can make our script report (by clicking a link or
// submitting a form in its own frame) but cannot put words in its mouth.
//
// Every report is one JSON object of strings and booleans, parsed here, once, for every
// engine. Anything else (another shape, a report too large, too many at once) is dropped.

#include "platform/web/FormCapture.h"
#include "platform/web/WebEngine.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest report taken: a form's body rides in one, and a login form is small; a page
// that posts more is not logging a player in, and would only grow the program's memory.
inline constexpr std::size_t kLargestFrameReport = 4 * 1024 * 1024;

struct TFrameReport {
    enum class TKind {
        Frame,  // a document began in a frame (each frame reports itself once per document)
        Intent, // a link in the frame is being followed (its address in Url)
        Form,   // a form in the frame is being submitted (its address in Url, the rest in Form)
        Nav,    // a frame (not the top one) has committed the address in Url
        Doc,    // a frame (not the top one) has finished loading the address in Url
        Wheel,  // a Ctrl+wheel turn in the frame that the page left alone (ZoomIn: which way)
    };
    TKind Kind = TKind::Frame;
    std::string FrameId;
    bool Top = false;
    std::string Origin;
    std::string Url;
    TCapturedForm Form;
    bool ZoomIn = false;
};

// The report in `json`, or nothing when it is not a well-formed report of a known kind (or is
// larger than kLargestFrameReport).
std::optional<TFrameReport> ParseFrameReport(std::string_view json);

// How many reports a view takes: a page clicking or submitting in a loop makes the script
// report in a loop, and beyond a player's pace the reports only cost memory and time.
class TReportBudget {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr unsigned kMostPerSecond = 200;
    // True when one more report may be taken now.
    bool Take(TClock::time_point now) {
        if (now - FSince >= std::chrono::seconds(1)) {
            FSince = now;
            FTaken = 0;
        }
        return ++FTaken <= kMostPerSecond;
    }

private:
    TClock::time_point FSince{};
    unsigned FTaken = 0;
};

// What one view's frames have reported since its top page began, and who therefore asked for
// each navigation. Navigation decisions of an engine that does not tell which frame started
// a navigation are matched to the link or form the script saw being followed; a navigation
// nobody reported (a script changing an address, a server's redirect) is the top page's only
// while every frame of the page is of the top page's site, since any frame could have made it.
class TFrameTracker {
public:
    using TClock = std::chrono::steady_clock;
    // Reports kept at most: a page that makes more frames or clicks than this only makes the
    // program more careful (an unknown frame counts as another site's).
    static constexpr std::size_t kMostFrames = 256;
    static constexpr std::size_t kMostIntents = 32;
    // A followed link or submitted form navigates at once; a report older than this belongs to
    // one that never did.
    static constexpr std::chrono::seconds kLongestWait = TPendingForm::kLongestWait;

    // Takes a Frame, Intent or Form report of the view's page.
    void Reported(const TFrameReport &report, TClock::time_point now);
    // A new top document: everything reported of the old one is forgotten.
    void TopCommitted();
    // The program navigates the view itself: no form the page reported goes with it.
    void ForgetForm() { FForm.Clear(); }

    // The frame that asked for a navigation of the view to `url`, while its top page is
    // `topUrl`, and the request dressed with the form it submits (a form report dresses only
    // the next navigation of the same frame and origin, and is dropped by any navigation).
    // `otherSitesWindow`: a window the page opened shows another site, and could have made a
    // navigation nobody reported.
    TWebFrame Navigation(TWebRequest &request, std::string_view topUrl, bool formSubmission,
                         TClock::time_point now, bool otherSitesWindow = false);

private:
    struct TFrameSeen {
        std::string Id;
        bool Top = false;
        std::string Origin;
    };
    struct TIntent {
        TFrameSeen Frame;
        std::string Url;
        bool Form = false;
        TClock::time_point When;
    };
    void Saw(const TFrameReport &report);

    std::vector<TFrameSeen> FFrames;
    bool FTooManyFrames = false;
    std::deque<TIntent> FIntents;
    TPendingForm FForm;
    TFrameSeen FFormFrame;
};
