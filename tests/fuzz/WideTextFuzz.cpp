// Text crosses between UTF-8 and the UTF-16 of wide system calls and of the engines' COM
// strings: names, addresses and page texts. The input is read both as UTF-8 and as UTF-16.

#include "FuzzCheck.h"

#include "platform/WideText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);

    // Valid text survives the round trip; anything else still gives text that does.
    const std::u16string wide = Utf8ToUtf16(bytes);
    FUZZ_CHECK(wide.size() <= bytes.size());
    const std::string narrow = Utf16ToUtf8(wide);
    if (fuzz::IsUtf8(bytes))
        FUZZ_CHECK(narrow == bytes);
    FUZZ_CHECK(Utf8ToUtf16(narrow) == wide);

    // Every UTF-16 text, lone surrogates and all, comes back the same code units.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    FUZZ_CHECK(Utf8ToUtf16(Utf16ToUtf8(units)) == units);
    return 0;
}
