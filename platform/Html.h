#pragma once
// Text placed into HTML that we write ourselves.

#include <string>
#include <string_view>

// The text with &, <, >, " and ' written as character references, so that it stays text
// inside an element or a quoted attribute, whatever it holds.
std::string HtmlEscape(std::string_view text);
