// Addresses from pages and from the operator's settings on their way to the engine.

#include "FuzzCheck.h"

#include <algorithm>

#include "platform/web/WebAddress.h"

namespace {

// The scheme as the engine reads it: leading spaces and control characters skipped, tabs and
// line breaks dropped, letters in any case.
bool ReadsAsWebScheme(std::string_view address) {
    std::string text;
    std::size_t i = 0;
    while (i < address.size() && static_cast<std::uint8_t>(address[i]) <= 0x20)
        ++i;
    for (; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (text.size() == 6)
            break;
    }
    return text.starts_with("http:") || text.starts_with("https:");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view address = fuzz::Bytes(data, size);

    // Only ASCII reaches the engine, each other byte and each control character inside as its
    // escape (the C0 controls at either end dropped), the rest as written.
    const std::string engine = EngineAddress(address);
    const auto control = [](char ch) {
        return static_cast<std::uint8_t>(ch) < 0x20 || static_cast<std::uint8_t>(ch) == 0x7F;
    };
    const auto c0 = [](char ch) { return static_cast<std::uint8_t>(ch) < 0x20; };
    std::string_view inner = address;
    while (!inner.empty() && c0(inner.front()))
        inner.remove_prefix(1);
    while (!inner.empty() && c0(inner.back()))
        inner.remove_suffix(1);
    std::string expected;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : inner) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80 && !control(ch)) {
            expected += ch;
        } else {
            expected += '%';
            expected += kHex[c >> 4];
            expected += kHex[c & 0xF];
        }
    }
    FUZZ_CHECK(engine == expected);
    FUZZ_CHECK(EngineAddress(engine) == engine);

    // The scheme is judged the same before and after, and as the engine reads it.
    FUZZ_CHECK(IsWebAddress(address) == ReadsAsWebScheme(address));
    // (A control character inside the scheme is escaped there, and then it is no scheme the
    // engine reads; the hand-off refuses such an address.)
    if (std::none_of(inner.begin(), inner.end(), control))
        FUZZ_CHECK(IsWebAddress(engine) == IsWebAddress(address));
    return 0;
}
