/*
 * Reads, checks and extends header text, and sorts requests by body and scheme.
 * ParseRequestHeaders and RequestHeaderValue both go through ReadHeaders, which applies the same
 * name and value checks as AddRequestHeader, so a line that could not be added is not reported
 * either.
 */
#include "platform/web/WebRequest.h"

namespace {

bool SameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z by hand, so the answer does not depend on the program's locale.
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
        // A last line without its CRLF still counts and runs to the end of the text.
        if (end == std::string_view::npos)
            end = headers.size();
        std::string_view line = headers.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && IsHeaderName(line.substr(0, colon))) {
            // For "Accept:  text/html" the value starts at the "t"; with nothing but spaces after
            // the colon it is empty, and the header still counts.
            size_t v = line.find_first_not_of(' ', colon + 1);
            std::string_view value =
                v == std::string_view::npos ? std::string_view() : line.substr(v);
            // The views point into the caller's text, so a take that keeps them must copy, as both
            // callers here do.
            if (IsHeaderValue(value) && take(line.substr(0, colon), value))
                return;
        }
        // Steps over the CRLF. After an unended last line this lands past the size, which also
        // ends the loop.
        pos = end + 2;
    }
}

} // namespace

std::vector<TRequestHeader> ParseRequestHeaders(const std::string &headers) {
    std::vector<TRequestHeader> out;
    ReadHeaders(headers, [&](std::string_view name, std::string_view value) {
        out.push_back({std::string(name), std::string(value)});
        // False asks for the next line, so repeated names are all kept.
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
    // Checked before anything is appended, so a refused header leaves the text as it was.
    if (!IsHeaderName(name) || !IsHeaderValue(value))
        return false;
    // Text whose last line lacks its line break gets one first, so the header is a line of
    // its own and not the end of the one before.
    if (!headers.empty() && !headers.ends_with("\r\n"))
        headers.append("\r\n");
    headers.append(name).append(": ").append(value).append("\r\n");
    return true;
}

bool IsHeaderName(std::string_view name) {
    if (name.empty())
        return false;
    for (unsigned char c : name) {
        const bool token =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
        if (!token)
            return false;
    }
    return true;
}

bool IsHeaderValue(std::string_view value) {
    // The length is given because a NUL is one of the three characters searched for and would
    // otherwise end the literal early.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view FormContentType(std::string_view enctype) {
    return enctype == "text/plain" ? "text/plain" : "application/x-www-form-urlencoded";
}

bool IsPlainBlank(const TWebRequest &request) {
    return request.Url == "about:blank" && request.PostData.empty() && request.Method != "POST" &&
           request.Headers.empty();
}

bool CarriesBody(const TWebRequest &request) {
    // A POST with an empty body counts too, so that its method is not lost.
    return !request.PostData.empty() || request.Method == "POST";
}

bool IsWebScheme(std::string_view url) {
    // The colon is part of each prefix, so a scheme that merely begins with "http" does not match.
    for (std::string_view scheme : {"http:", "https:", "about:", "data:", "blob:", "javascript:"})
        if (url.starts_with(scheme))
            return true;
    return false;
}
