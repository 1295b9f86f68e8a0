#pragma once
// UTF-8 text to and from the wide strings of the system's calls (see platform/WideText.h for
// why the conversion is the program's own and not the code-page functions).

#include "platform/WideText.h"

#include <string>
#include <string_view>

inline std::wstring Widen(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}
