/*
 * Prepares address text for the engine and tells web addresses from others. EngineAddress builds
 * on WholeAddress, so its result is free of control characters as well as of bytes outside ASCII.
 * IsWebAddress works on the text as given and needs neither first.
 */
#include "platform/web/WebAddress.h"

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
} // namespace

std::string WholeAddress(std::string_view address) {
    // The engine drops C0 controls at either end; a DEL there is no control to it, so it is
    // escaped like one inside.
    while (!address.empty() && static_cast<unsigned char>(address.front()) < 0x20)
        address.remove_prefix(1);
    while (!address.empty() && static_cast<unsigned char>(address.back()) < 0x20)
        address.remove_suffix(1);
    std::string out;
    out.reserve(address.size());
    for (unsigned char c : address) {
        if (IsControl(c)) {
            out += '%';
            // The high four bits pick the first digit and the low four the second: a line feed,
            // 0x0A, becomes %0A.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string EngineAddress(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    // Byte by byte, so "é" in UTF-8 (C3 A9) becomes %C3%A9. A "%" is ASCII and passes through,
    // which keeps the escapes WholeAddress made from being escaped again.
    for (unsigned char c : WholeAddress(address)) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool IsWebAddress(std::string_view address) {
    std::size_t i = 0;
    while (i < address.size() && static_cast<unsigned char>(address[i]) <= 0x20)
        ++i;
    std::string scheme;
    for (; i < address.size(); ++i) {
        char c = address[i];
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == ':')
            return scheme == "http" || scheme == "https";
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '.'))
            return false;
        scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // "https" has five letters, so a longer scheme can be refused without reading on to its
        // colon.
        if (scheme.size() > 5)
            return false;
    }
    return false;
}
