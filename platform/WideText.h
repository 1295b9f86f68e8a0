#pragma once
// Conversion between the program's UTF-8 text and the UTF-16 text of wide system calls.
//
// Lossless both ways for everything a system hands out: a lone surrogate (which file names,
// cache entries and window texts on Windows may hold) becomes the three bytes its code unit
// would take in UTF-8, and those bytes turn back into the same code unit, so a name read from
// the system and given back names the same thing. Bytes that are not UTF-8 at all cannot come
// from the system; each of them becomes U+FFFD.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
