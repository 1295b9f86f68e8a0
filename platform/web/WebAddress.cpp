#include "platform/web/WebAddress.h"

std::string EngineAddress(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (unsigned char c : address) {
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
        if (scheme.size() > 5)
            return false;
    }
    return false;
}
