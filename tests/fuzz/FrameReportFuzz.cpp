// The frame script's reports, as a page can make the script send them (through its own
// frame's links and forms), parsed by the one parser every engine uses.

#include "FuzzCheck.h"

#include "platform/web/FormCapture.h"
#include "platform/web/FrameReport.h"

namespace {

const char *KindName(TFrameReport::TKind kind) {
    switch (kind) {
    case TFrameReport::TKind::Frame:
        return "frame";
    case TFrameReport::TKind::Intent:
        return "intent";
    case TFrameReport::TKind::Form:
        return "form";
    case TFrameReport::TKind::Nav:
        return "nav";
    case TFrameReport::TKind::Doc:
        return "doc";
    case TFrameReport::TKind::Wheel:
        return "wheel";
    }
    return nullptr;
}

// The report written out again as the script would send it.
std::string Written(const TFrameReport &r) {
    std::string json = std::string("{\"kind\":\"") + KindName(r.Kind) +
                       "\",\"frame\":" + ScriptString(r.FrameId) +
                       ",\"top\":" + (r.Top ? "true" : "false") +
                       ",\"origin\":" + ScriptString(r.Origin) + ",\"url\":" + ScriptString(r.Url);
    if (r.Kind == TFrameReport::TKind::Form)
        json += ",\"method\":" + ScriptString(r.Form.Method) +
                ",\"enctype\":" + ScriptString(r.Form.Enctype) +
                ",\"body\":" + ScriptString(r.Form.Body);
    if (r.Kind == TFrameReport::TKind::Wheel)
        json += std::string(",\"dir\":\"") + (r.ZoomIn ? "in" : "out") + "\"";
    return json + "}";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::optional<TFrameReport> r = ParseFrameReport(fuzz::Bytes(data, size));
    if (!r)
        return 0;
    // A report taken is one of the known kinds, from a named frame, within the size limit.
    FUZZ_CHECK(KindName(r->Kind) != nullptr);
    FUZZ_CHECK(!r->FrameId.empty());
    FUZZ_CHECK(size <= kLargestFrameReport);
    FUZZ_CHECK(r->Kind != TFrameReport::TKind::Form || r->Form.Action == r->Url);
    // Written out again, it reads back as the same report: nothing was lost or made up.
    const std::string written = Written(*r);
    if (written.size() > kLargestFrameReport)
        return 0;
    const std::optional<TFrameReport> again = ParseFrameReport(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->Kind == r->Kind && again->FrameId == r->FrameId && again->Top == r->Top &&
               again->Origin == r->Origin && again->Url == r->Url &&
               again->Form.Body == r->Form.Body && again->Form.Method == r->Form.Method &&
               again->Form.Enctype == r->Form.Enctype && again->ZoomIn == r->ZoomIn);
    return 0;
}
