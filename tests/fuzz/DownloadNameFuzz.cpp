// A download's name is what the server (or the page's link) suggests. The first byte says how
// many of the first free-name candidates already exist; the rest is the suggested name.

#include "FuzzCheck.h"

#include "platform/web/Downloads.h"

#include <set>

namespace {

// The extension the suggested name ends in, when it is a short one of letters and digits
// after something that stays in the name ("setup.exe" gives ".exe").
std::string Extension(std::string_view suggested) {
    const std::size_t slash = suggested.find_last_of("/\\");
    const std::string_view last =
        slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos || last.size() - dot > 9 || dot + 1 == last.size())
        return {};
    for (const char c : last.substr(dot + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    for (const char ch : last.substr(0, dot)) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c > 0x20 && c != '.' && c != 0x7F)
            return std::string(last.substr(dot));
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string suggested(fuzz::Bytes(data + 1, size - 1));

    // The name stays inside the Downloads folder, is no hidden file, holds nothing a file
    // system or a desktop would read otherwise, and keeps its extension.
    const std::string name = SafeDownloadName(suggested);
    FUZZ_CHECK(!name.empty() && name.size() <= 200);
    FUZZ_CHECK(name != "." && name != "..");
    FUZZ_CHECK(name.front() != '.' && name.front() != ' ');
    FUZZ_CHECK(name.back() != '.' && name.back() != ' ');
    for (const char ch : name) {
        const auto c = static_cast<std::uint8_t>(ch);
        FUZZ_CHECK(c != '/' && c != '\\' && c >= 0x20 && c != 0x7F);
    }
    if (fuzz::IsUtf8(suggested))
        FUZZ_CHECK(fuzz::IsUtf8(name));
    const std::string ext = Extension(suggested);
    if (!ext.empty())
        FUZZ_CHECK(name.ends_with(ext));
    FUZZ_CHECK(SafeDownloadName(name) == name);

    // A free name is free, never the taken one, and keeps the extension too.
    std::set<std::string> taken;
    int left = data[0] % 4;
    const std::string free = FreeDownloadName(name, [&](const std::string &candidate) {
        if (taken.count(candidate))
            return true;
        if (left == 0)
            return false;
        --left;
        taken.insert(candidate);
        return true;
    });
    FUZZ_CHECK(!taken.count(free) && !taken.count(PartialDownloadName(free)));
    if (!ext.empty())
        FUZZ_CHECK(free.ends_with(ext));
    return 0;
}
