#include "platform/WebRequest.h"

namespace {

bool SameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

// Calls take(name, value) for each header line until it returns true.
template <typename Take> void ReadHeaders(std::string_view headers, Take take) {
    size_t pos = 0;
    while (pos < headers.size()) {
        size_t end = headers.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = headers.size();
        std::string_view line = headers.substr(pos, end - pos);
        size_t colon = line.find(':');
        // A lone CR or LF inside a line is no line end here, but a server or proxy may read it
        // as one: such a line is no header, whatever it seems to hold.
        if (colon != std::string_view::npos && colon > 0 &&
            line.find_first_of("\r\n") == std::string_view::npos) {
            size_t v = line.find_first_not_of(' ', colon + 1);
            if (take(line.substr(0, colon),
                     v == std::string_view::npos ? std::string_view() : line.substr(v)))
                return;
        }
        pos = end + 2;
    }
}

} // namespace

std::vector<TRequestHeader> ParseRequestHeaders(const std::string &headers) {
    std::vector<TRequestHeader> out;
    ReadHeaders(headers, [&](std::string_view name, std::string_view value) {
        out.push_back({std::string(name), std::string(value)});
        return false;
    });
    return out;
}

std::string RequestHeaderValue(const std::string &headers, std::string_view name) {
    std::string found;
    ReadHeaders(headers, [&](std::string_view n, std::string_view value) {
        if (!SameAsciiName(n, name))
            return false;
        found = value;
        return true;
    });
    return found;
}

bool AddRequestHeader(std::string &headers, std::string_view name, std::string_view value) {
    // A line break (or a NUL, which ends the text for some engines) would let the text, which
    // may come from a page, end this header and start headers of its own.
    constexpr std::string_view kBreaks("\r\n\0", 3);
    if (name.empty() || name.find(':') != std::string_view::npos ||
        name.find_first_of(kBreaks) != std::string_view::npos ||
        value.find_first_of(kBreaks) != std::string_view::npos)
        return false;
    // Text whose last line lacks its CRLF (an engine's, or a page's) must not run into this one.
    if (!headers.empty() && !headers.ends_with("\r\n"))
        headers.append("\r\n");
    headers.append(name).append(": ").append(value).append("\r\n");
    return true;
}

bool IsPlainBlank(const TWebRequest &request) {
    // POST is tested apart from the body because a request may ask for it with an empty one.
    return request.Url == "about:blank" && request.PostData.empty() && request.Method != "POST" &&
           request.Headers.empty();
}

bool CarriesBody(const TWebRequest &request) {
    return !request.PostData.empty() || request.Method == "POST";
}

bool IsWebScheme(std::string_view url) {
    // The colon belongs to each prefix, so a longer scheme that merely begins with http does not
    // match.
    for (std::string_view scheme : {"http:", "https:", "about:", "data:", "blob:", "javascript:"})
        if (url.starts_with(scheme))
            return true;
    return false;
}
