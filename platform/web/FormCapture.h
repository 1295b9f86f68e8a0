#pragma once
// Forms submitted inside a browser view, as every web engine handles them. An engine's
// navigation policy sees a form's address but not its body, so a script in every frame
// (FrameScript.js) reports each submission just before it happens, and the next form
// navigation carries that method, body and content type. A request with a body is loaded as
// a page that submits it again (FormReplayPage).

#include "platform/web/WebRequest.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The frame script, embedded from platform/web/FrameScript.js when the program is built: the text
// an engine injects into every frame at document start, in a script world of the program's
// own where the engine has one (its data() ends in a NUL). It posts each report as one JSON
// string to the message handler named kFrameScriptChannel,
// window.webkit.messageHandlers.<channel>.postMessage; an engine without that object defines
// it over its own channel before this script runs. The reports, each stamped with the frame
// it comes from (frame, top, origin), are read by platform/web/FrameReport.h:
//   {kind: 'frame', url}                    a document began in the frame
//   {kind: 'intent', url}                   a link in the frame is being followed
//   {kind: 'form', url, method, enctype, body}  a form in the frame is being submitted
//                                           (method in capitals; body urlencoded or
//                                           text/plain)
//   {kind: 'nav', url}, {kind: 'doc', url}  a frame (not the top page) has committed, or
//                                           finished loading, that address
//   {kind: 'wheel', url, dir: 'in'|'out'}   a Ctrl+wheel turn the page left alone
std::string_view FrameScript();
// The script of the page's own world, for the top frame of the program's views: a finished
// blank page takes text written into it at the end of its body (platform/web/BlankPageScript.js).
std::string_view BlankPageScript();
// The name of the program's script world, where the engine has such worlds.
inline constexpr const char *kFrameScriptWorld = "tarvessa";
inline constexpr const char *kFrameScriptChannel = "tarvessa";

// What the frame script reported of a form being submitted.
struct TCapturedForm {
    std::string Action;
    std::string Method;
    std::string Enctype;
    std::string Body;
};

// The last form a view's page reported, until the view's next navigation takes it.
class TPendingForm {
public:
    using TClock = std::chrono::steady_clock;
    // A report is made just before its navigation starts, so the navigation follows within
    // moments even on a busy machine. A report older than this belongs to a submission that
    // never navigated (the page's own handler took it over), and must not dress a later one.
    static constexpr std::chrono::seconds kLongestWait{10};

    void Reported(TCapturedForm form, TClock::time_point when);
    void Clear() { FForm.reset(); }

    // The navigation of the view begins: the pending form is used up either way. A form
    // submission within kLongestWait of the report takes its method; a POST its body and
    // content type. A form aimed at an address the engine cannot parse loses its fields on the
    // way, so a GET to the very address reported gets them back as its query, the way a
    // browser builds it.
    void TakeInto(TWebRequest &request, bool formSubmission, TClock::time_point now);

private:
    std::optional<TCapturedForm> FForm;
    TClock::time_point FWhen;
};

// Text as a JSON string literal that is safe inside an HTML script element: quotes,
// backslashes and control characters are escaped, and so is '<', so the text can never
// close the element it sits in.
std::string ScriptString(const std::string &text);

// The page that replays a form submission: an HTML page whose script fills a form with the
// request's body (urlencoded, or text/plain when the request's Content-Type says so) and
// submits it at once to the request's address with its method (POST when none is given).
std::string FormReplayPage(const TWebRequest &request);
