// Request header text comes from the engines (a navigation's headers) and from pages (a
// form's content type). Fields: header text, then a name and a value to add to it.

#include "FuzzCheck.h"

#include "platform/web/WebRequest.h"

namespace {

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}
// Header text made only of whole "Name: value" CRLF lines.
bool WellFormed(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = text.substr(0, end);
        const std::size_t colon = line.find(':');
        if (HasLineBreak(line) || colon == 0 || colon == std::string_view::npos)
            return false;
        text.remove_prefix(end + 2);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<std::string> f = fuzz::Fields(fuzz::Bytes(data, size), 3);
    const std::string &text = f[0];

    // A parsed header never carries a line break, nor a colon in its name.
    const std::vector<TRequestHeader> headers = ParseRequestHeaders(text);
    for (const TRequestHeader &h : headers) {
        FUZZ_CHECK(!h.Name.empty());
        FUZZ_CHECK(!HasLineBreak(h.Name) && h.Name.find(':') == std::string::npos);
        FUZZ_CHECK(!HasLineBreak(h.Value));
        FUZZ_CHECK(!h.Value.starts_with(' '));
    }
    // Looking a header up by name finds what parsing found first.
    if (!headers.empty())
        FUZZ_CHECK(RequestHeaderValue(text, headers[0].Name) == headers[0].Value);

    // Adding a header leaves the headers before it as they were and adds at most one line: a
    // value from a page cannot add headers of its own. What can be written is read back as
    // written, after the others.
    std::string added = text;
    const bool writable = IsHeaderName(f[1]) && IsHeaderValue(f[2]) && !f[2].starts_with(' ');
    const bool wasAdded = AddRequestHeader(added, f[1], f[2]);
    FUZZ_CHECK(added.starts_with(text));
    if (!wasAdded)
        FUZZ_CHECK(added == text);
    if (writable)
        FUZZ_CHECK(wasAdded);
    std::string_view tail = std::string_view(added).substr(text.size());
    if (!text.empty() && !text.ends_with("\r\n") && tail.starts_with("\r\n"))
        tail.remove_prefix(2);
    FUZZ_CHECK(WellFormed(tail));
    std::vector<TRequestHeader> back = ParseRequestHeaders(added);
    FUZZ_CHECK(back.size() == headers.size() + (wasAdded ? 1 : 0));
    for (std::size_t i = 0; i < headers.size(); ++i)
        FUZZ_CHECK(back[i].Name == headers[i].Name && back[i].Value == headers[i].Value);
    if (writable)
        FUZZ_CHECK(back.back().Name == f[1] && back.back().Value == f[2]);
    return 0;
}
