// Addresses from pages and from the operator's settings on their way to the engine.

#include "FuzzCheck.h"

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

    // Only ASCII reaches the engine, each other byte as its escape, the rest as written.
    const std::string engine = EngineAddress(address);
    std::string expected;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : address) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80) {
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
    FUZZ_CHECK(IsWebAddress(engine) == IsWebAddress(address));
    return 0;
}
