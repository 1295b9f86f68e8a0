#pragma once
// Text between the runtime and the program: what it hands out (UTF-16, freed once read), and
// request headers in both directions ("Name: value" lines ended by CRLF).

#include "platform/win32/webview2/ComHandler.h"

#include <string>

std::string Utf8(const TCoText &text);
// The request's headers as "Name: value" lines, each ended by CRLF.
std::string HeaderText(ICoreWebView2HttpRequestHeaders *headers);
// Header lines as the runtime takes them: without the last line's end.
std::wstring RequestHeaderArgument(const std::string &headers);
