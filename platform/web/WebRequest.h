#pragma once
// A navigation request as every web engine takes it and reports it, and the reading and
// writing of its header text. Engine-neutral: each engine turns these into its own request
// objects.

#include <string>
#include <string_view>
#include <vector>

// A navigation as the program sees it: where to, with which method, body and headers.
// Headers are "Name: value" lines, each ended by CRLF.
struct TWebRequest {
    std::string Url;
    int Flags = 0;
    std::string TargetFrameName;
    std::string Method = "GET";
    // Raw request body; empty for requests without one. Never logged.
    std::string PostData;
    std::string Headers;
};

struct TRequestHeader {
    std::string Name;
    std::string Value;
};

// The header lines of request header text, in order. A line without a name before its colon
// is no header; the spaces after the colon are not part of the value. A line whose name is no
// HTTP token (a CR, LF, space or other character a name cannot hold) or whose value holds a
// CR, LF or NUL is no header either: it could only split the request it would go into.
std::vector<TRequestHeader> ParseRequestHeaders(const std::string &headers);

// The value of the first header of that name, the name's ASCII case ignored as in HTTP;
// empty when there is none.
std::string RequestHeaderValue(const std::string &headers, std::string_view name);

// Adds one header line to request header text; nothing, and false, when the name is no HTTP
// token or the value holds a CR, LF or NUL (see ParseRequestHeaders).
bool AddRequestHeader(std::string &headers, std::string_view name, std::string_view value);

// The rules above: a name is one or more of HTTP's token characters; a value any text without
// CR, LF or NUL.
bool IsHeaderName(std::string_view name);
bool IsHeaderValue(std::string_view value);

// The Content-Type of a form's body by the form's encoding as a page reported it: text/plain
// for exactly that, otherwise the urlencoded type, which is what the body then is.
std::string_view FormContentType(std::string_view enctype);

// The blank page with nothing else asked of it: what every view starts on.
bool IsPlainBlank(const TWebRequest &request);

// A request with a body (or one that asks for POST without one). An engine loads such a
// request as a page that submits it (FormReplayPage in FormCapture.h), since an engine
// asked to load an address with a body would not reproduce how a form posts it.
bool CarriesBody(const TWebRequest &request);

// Whether the engine loads addresses of this scheme itself. An address in another program's
// protocol goes to the desktop's handler for it, as a browser would hand it over.
bool IsWebScheme(std::string_view url);
