#include "platform/win32/webview2/WebView2Text.h"

#include "platform/win32/Win32Text.h"

std::string Utf8(const TCoText &text) {
    return Narrow(text.Get());
}

// The request headers as header text: "Name: value" lines ended by CRLF.
std::string HeaderText(ICoreWebView2HttpRequestHeaders *headers) {
    std::string text;
    TComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
    if (!headers || FAILED(headers->GetIterator(&it)) || !it)
        return text;
    BOOL has = FALSE;
    // A runaway iterator must not hang the program.
    for (int guard = 0; guard < 1000 && SUCCEEDED(it->get_HasCurrentHeader(&has)) && has; ++guard) {
        TCoText name, value;
        if (SUCCEEDED(it->GetCurrentHeader(&name, &value)))
            text += Utf8(name) + ": " + Utf8(value) + "\r\n";
        BOOL next = FALSE;
        if (FAILED(it->MoveNext(&next)) || !next)
            break;
    }
    return text;
}

// The runtime takes header text without the last line's end.
std::wstring RequestHeaderArgument(const std::string &headers) {
    std::string text = headers;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return Widen(text);
}
