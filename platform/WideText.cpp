/*
 * Converts between UTF-16 and UTF-8 without any system call or locale. One direction joins
 * surrogate pairs and writes each code point through PutUtf8; the other decodes and checks one
 * sequence at a time, then splits values from 0x10000 up into pairs again. Neither direction
 * fails: bad bytes are replaced and the rest is still converted.
 */
#include "platform/WideText.h"

#include <cstdint>

namespace {

// The lead byte tells the length and each following byte carries six bits: 0x20AC becomes E2 82
// AC.
void PutUtf8(std::string &out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(std::uint32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        // A surrogate without its partner is written as its own code unit would be.
        PutUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(text[i])); };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint32_t b = byte(i);
        std::size_t length = b < 0x80             ? 1
                             : (b & 0xE0) == 0xC0 ? 2
                             : (b & 0xF0) == 0xE0 ? 3
                             : (b & 0xF8) == 0xF0 ? 4
                                                  : 0;
        std::uint32_t c = length == 1   ? b
                          : length == 2 ? b & 0x1F
                          : length == 3 ? b & 0x0F
                                        : b & 0x07;
        // The length is checked against the end of the text first, so the loop below never reads
        // past it.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms and values past U+10FFFF are not text; surrogates are let through
        // on purpose (see the header).
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // kSmallest is indexed by length. C0 80 decodes to 0, below the 0x80 a two-byte form must
        // reach, and is refused.
        valid = valid && c >= kSmallest[length] && c <= 0x10FFFF;
        if (!valid) {
            out += char16_t(0xFFFD);
            // Only one byte is given up, so decoding resumes at the very next one: E2 82 41
            // becomes two U+FFFD and then the letter A.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += length;
    }
    return out;
}
