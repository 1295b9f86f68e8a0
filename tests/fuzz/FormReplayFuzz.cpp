// A page reports the forms it submits (action, method, content type, body), and the request
// they dress is replayed as a page of our own whose script carries those texts. Fields:
// action, method, enctype, body, and the address the navigation goes to.

#include "FuzzCheck.h"

#include "platform/web/FormCapture.h"

namespace {

// Reads a ScriptString literal back; false when it is not one.
bool ReadScriptString(std::string_view literal, std::string &out) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return false;
    literal = literal.substr(1, literal.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == literal.size())
            return false;
        switch (literal[i]) {
        case '"':
        case '\\':
            out += literal[i];
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'u': {
            if (i + 4 >= literal.size())
                return false;
            const std::string hex(literal.substr(i + 1, 4));
            const unsigned long code = std::strtoul(hex.c_str(), nullptr, 16);
            if (code > 0xFF)
                return false;
            out += static_cast<char>(code);
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool SafeInScript(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c == '<' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<std::string> f = fuzz::Fields(fuzz::Bytes(data, size), 5);

    // Each text becomes a literal the script reads back exactly, holding nothing that could
    // end the script element or the line.
    for (const std::string &text : f) {
        const std::string literal = ScriptString(text);
        FUZZ_CHECK(SafeInScript(literal));
        std::string back;
        FUZZ_CHECK(ReadScriptString(literal, back));
        FUZZ_CHECK(back == text);
    }

    // The page's report dresses the navigation: whatever it said, the request's header text
    // holds whole header lines only.
    TWebRequest request;
    request.Url = f[4].empty() ? f[0] : f[4];
    TPendingForm pending;
    const auto now = TPendingForm::TClock::now();
    pending.Reported({f[0], f[1], f[2], f[3]}, now);
    pending.TakeInto(request, true, now);
    for (const TRequestHeader &h : ParseRequestHeaders(request.Headers))
        FUZZ_CHECK(h.Name.find_first_of("\r\n") == std::string::npos &&
                   h.Value.find_first_of("\r\n") == std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = request.Headers.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    FUZZ_CHECK(lines <= 1);
    FUZZ_CHECK(request.Headers.find_first_of("\r\n") == std::string::npos ||
               request.Headers.find_first_of("\r\n") == request.Headers.size() - 2);

    // The replay page has one script, and nothing inside it can close it.
    const std::string page = FormReplayPage(request);
    const std::size_t open = page.find("<script>");
    const std::size_t close = page.find("</script>");
    FUZZ_CHECK(open != std::string::npos && close != std::string::npos && open < close);
    FUZZ_CHECK(page.find("<script", open + 1) == std::string::npos);
    FUZZ_CHECK(page.find("</script", close + 1) == std::string::npos);
    const std::string_view script = std::string_view(page).substr(open + 8, close - open - 8);
    FUZZ_CHECK(script.find("</") == std::string_view::npos);
    FUZZ_CHECK(script.find("<!--") == std::string_view::npos);
    return 0;
}
