/*
 * Turns the frame script's JSON into checked reports and works out from them which frame asked for
 * a navigation. ParseFrameReport reads the text through TFlatJson into a map and returns a
 * TFrameReport only when each field its kind needs is there with the right type. TFrameTracker
 * keeps the frames, followed links and submitted form of the current top page, and Navigation
 * consults them: a matching report names the frame, and without one the answer depends on whether
 * another site could have acted. TopCommitted wipes that state, so it has to run before the new
 * page's frames report.
 */
#include "platform/web/FrameReport.h"

#include "platform/web/FramePolicy.h"
#include "platform/web/Site.h"

#include <algorithm>
#include <map>
#include <utility>
#include <variant>

namespace {

// A flat JSON object of strings and booleans, the only shape the frame script sends. Strict:
// anything else, duplicate keys included, is no report.
class TFlatJson {
public:
    explicit TFlatJson(std::string_view text) : FText(text) {}

    std::optional<std::map<std::string, std::variant<std::string, bool>>> Object() {
        std::map<std::string, std::variant<std::string, bool>> out;
        Blank();
        if (!Take('{'))
            return std::nullopt;
        Blank();
        if (Take('}'))
            return End() ? std::optional(std::move(out)) : std::nullopt;
        // Each round needs a name first, so a comma right before the closing brace, as in
        // {"a":true,}, is refused.
        for (;;) {
            Blank();
            std::optional<std::string> key = String();
            Blank();
            if (!key || !Take(':'))
                return std::nullopt;
            Blank();
            std::variant<std::string, bool> value;
            if (std::optional<std::string> s = String())
                value = std::move(*s);
            else if (Word("true"))
                value = true;
            else if (Word("false"))
                value = false;
            else
                return std::nullopt;
            if (!out.emplace(std::move(*key), std::move(value)).second)
                return std::nullopt;
            Blank();
            if (Take('}'))
                return End() ? std::optional(std::move(out)) : std::nullopt;
            if (!Take(','))
                return std::nullopt;
        }
    }

private:
    bool End() {
        Blank();
        return FAt == FText.size();
    }
    void Blank() {
        while (FAt < FText.size() && (FText[FAt] == ' ' || FText[FAt] == '\t' ||
                                      FText[FAt] == '\n' || FText[FAt] == '\r'))
            ++FAt;
    }
    bool Take(char c) {
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }
    // Relies on FAt never passing FText.size(): substr throws beyond the end, but exactly at the
    // end it gives an empty view, which matches no word.
    bool Word(std::string_view w) {
        if (FText.substr(FAt, w.size()) != w)
            return false;
        FAt += w.size();
        return true;
    }
    std::optional<unsigned> Hex4() {
        if (FAt + 4 > FText.size())
            return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FAt++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }
    // The lead byte's high bits tell the length and each later byte carries six bits: 0x20AC
    // becomes E2 82 AC. The caller keeps surrogate halves out, and its largest pair gives
    // 0x10FFFF, which four bytes hold.
    static void Utf8(std::string &out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // Returns the text between the quotes with its escapes resolved. Without an opening quote
    // nothing is consumed, which lets Object try true and false at the same place.
    std::optional<std::string> String() {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (FAt < FText.size()) {
            // Unsigned, so that bytes of 0x80 and up, the parts of longer UTF-8 characters, pass
            // the control character test below and are copied unchanged.
            const unsigned char c = static_cast<unsigned char>(FText[FAt++]);
            if (c == '"')
                return out;
            if (c < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (FAt >= FText.size())
                return std::nullopt;
            switch (FText[FAt++]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::optional<unsigned> cp = Hex4();
                if (!cp)
                    return std::nullopt;
                // A lone half of a surrogate pair becomes the replacement character, as the
                // page's own text would show it.
                if (*cp >= 0xD800 && *cp < 0xDC00 && FText.substr(FAt, 2) == "\\u") {
                    const size_t back = FAt;
                    FAt += 2;
                    std::optional<unsigned> low = Hex4();
                    if (low && *low >= 0xDC00 && *low < 0xE000) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                        // which is 0x1F600.
                        Utf8(out, 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00));
                        break;
                    }
                    // What followed is no low half; going back lets the loop read that escape as a
                    // character of its own.
                    FAt = back;
                }
                Utf8(out, *cp >= 0xD800 && *cp < 0xE000 ? 0xFFFD : *cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view FText;
    size_t FAt = 0;
};

// A GET form's navigation carries its fields as a query the report's address lacks.
std::string_view WithoutQuery(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

} // namespace

// The size is checked before any parsing. Names the code does not look for are ignored, while a
// missing or wrongly typed one that the kind needs drops the whole report.
std::optional<TFrameReport> ParseFrameReport(std::string_view json) {
    if (json.size() > kLargestFrameReport)
        return std::nullopt;
    auto object = TFlatJson(json).Object();
    if (!object)
        return std::nullopt;
    const auto text = [&](const char *key) -> std::optional<std::string> {
        auto it = object->find(key);
        if (it == object->end())
            return std::nullopt;
        if (const std::string *s = std::get_if<std::string>(&it->second))
            return *s;
        return std::nullopt;
    };
    TFrameReport r;
    const std::optional<std::string> kind = text("kind");
    if (!kind)
        return std::nullopt;
    if (*kind == "frame")
        r.Kind = TFrameReport::TKind::Frame;
    else if (*kind == "intent")
        r.Kind = TFrameReport::TKind::Intent;
    else if (*kind == "form")
        r.Kind = TFrameReport::TKind::Form;
    else if (*kind == "nav")
        r.Kind = TFrameReport::TKind::Nav;
    else if (*kind == "doc")
        r.Kind = TFrameReport::TKind::Doc;
    else if (*kind == "wheel")
        r.Kind = TFrameReport::TKind::Wheel;
    else
        return std::nullopt;
    auto top = object->find("top");
    if (top == object->end() || !std::holds_alternative<bool>(top->second))
        return std::nullopt;
    r.Top = std::get<bool>(top->second);
    std::optional<std::string> frame = text("frame"), origin = text("origin"), url = text("url");
    // The frame's id may not be empty, as the tracker tells frames apart by it; origin and address
    // may be.
    if (!frame || frame->empty() || !origin || !url)
        return std::nullopt;
    r.FrameId = std::move(*frame);
    r.Origin = std::move(*origin);
    r.Url = std::move(*url);
    if (r.Kind == TFrameReport::TKind::Form) {
        std::optional<std::string> method = text("method"), enctype = text("enctype"),
                                   body = text("body");
        if (!method || !enctype || !body)
            return std::nullopt;
        // The address is copied, not moved, since r.Url is still needed to match the navigation.
        r.Form = {r.Url, std::move(*method), std::move(*enctype), std::move(*body)};
    }
    if (r.Kind == TFrameReport::TKind::Wheel) {
        const std::optional<std::string> dir = text("dir");
        // A missing dir is an empty optional, which differs from both words and so is refused too.
        if (dir != "in" && dir != "out")
            return std::nullopt;
        r.ZoomIn = dir == "in";
    }
    return r;
}

// The first report under an id stands. Known frames are looked up before the limit is tested, so a
// full list raises the flag only for a frame it lacks.
void TFrameTracker::Saw(const TFrameReport &report) {
    const auto known = std::ranges::find(FFrames, report.FrameId, &TFrameSeen::Id);
    if (known != FFrames.end())
        return;
    if (FFrames.size() >= kMostFrames) {
        FTooManyFrames = true;
        return;
    }
    FFrames.push_back({report.FrameId, report.Top, report.Origin});
}

void TFrameTracker::Reported(const TFrameReport &report, TClock::time_point now) {
    using TKind = TFrameReport::TKind;
    if (report.Kind != TKind::Frame && report.Kind != TKind::Intent && report.Kind != TKind::Form)
        return;
    // Links and forms register their frame as well, so it counts even if its Frame report never
    // arrived.
    Saw(report);
    if (report.Kind == TKind::Frame)
        return;
    TFrameSeen frame{report.FrameId, report.Top, report.Origin};
    if (report.Kind == TKind::Form) {
        FForm.Reported(report.Form, now);
        FFormFrame = frame;
    }
    if (FIntents.size() >= kMostIntents)
        FIntents.pop_front();
    FIntents.push_back({std::move(frame), report.Url, report.Kind == TKind::Form, now});
}

void TFrameTracker::TopCommitted() {
    FFrames.clear();
    FTooManyFrames = false;
    FIntents.clear();
    FForm.Clear();
}

// Works in three steps: find the reported source, hand over or withhold the form, then name the
// frame. A non-top frame with an empty origin stands for an unknown source, which may not steer
// the program.
TWebFrame TFrameTracker::Navigation(TWebRequest &request, std::string_view topUrl,
                                    bool formSubmission, TClock::time_point now,
                                    bool otherSitesWindow) {
    std::optional<TFrameSeen> source;
    // The newest report that matches, used up by this navigation.
    for (auto it = FIntents.rbegin(); it != FIntents.rend(); ++it) {
        if (now - it->When > kLongestWait)
            continue;
        // A form reported with the address /in also matches /in?user=x; a link has to match in
        // full.
        const bool matches = it->Url == request.Url ||
                             (it->Form && WithoutQuery(it->Url) == WithoutQuery(request.Url));
        if (matches) {
            source = it->Frame;
            // A reverse iterator's base() lies one element further on, so the next one's base() is
            // the matched element itself. The loop must end here, as erasing invalidates its
            // iterators.
            FIntents.erase(std::next(it).base());
            break;
        }
    }
    // The form dresses the navigation of the frame that submitted it, and nothing else.
    const bool ownForm =
        source && source->Id == FFormFrame.Id && source->Origin == FFormFrame.Origin;
    // Called on every navigation, matched or not; the flag needs both the caller's word that a
    // form is sent and the same frame and origin as the form's report.
    FForm.TakeInto(request, formSubmission && ownForm, now);
    if (source)
        return {nullptr, source->Top, source->Top ? std::string() : source->Origin};
    // Nobody reported it: the top page's, unless a frame of another site could have made it.
    const bool othersPresent = otherSitesWindow || FTooManyFrames ||
                               std::ranges::any_of(FFrames, [&](const TFrameSeen &f) {
                                   // Each reported frame below the top is judged by its origin;
                                   // one refusal is enough.
                                   return !f.Top && !MaySteer({nullptr, false, f.Origin}, topUrl);
                               });
    if (othersPresent)
        return {nullptr, false, {}};
    return {nullptr, true, {}};
}
