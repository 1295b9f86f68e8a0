#include "platform/web/Downloads.h"

namespace {

constexpr size_t kMaxNameBytes = 200;
// The longest ending after the last dot that counts as the name's extension when a long name
// is cut: enough for any a program opens files by, short enough that a dot late in a long
// title is no extension.
constexpr size_t kMaxExtensionBytes = 16;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string SafeDownloadName(const std::string &suggested) {
    // Only the last part of a path: a server's name never picks the folder.
    const size_t slash = suggested.find_last_of("/\\");
    std::string name = slash == std::string::npos ? suggested : suggested.substr(slash + 1);
    std::string clean;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            clean += c;
    // No hidden file, and nothing a desktop trims away unseen.
    const size_t first = clean.find_first_not_of(". ");
    clean = first == std::string::npos ? std::string() : clean.substr(first);
    while (!clean.empty() && (clean.back() == '.' || clean.back() == ' '))
        clean.pop_back();
    if (clean.size() > kMaxNameBytes) {
        // The stem is cut, never the extension: the file must still open with its program,
        // and the player must still see what kind of file it is.
        const size_t dot = clean.find_last_of('.');
        std::string ext;
        if (dot != std::string::npos && dot > 0 && clean.size() - dot <= kMaxExtensionBytes &&
            clean.find(' ', dot) == std::string::npos)
            ext = clean.substr(dot);
        size_t cut = kMaxNameBytes - ext.size();
        while (cut > 0 && IsContinuationByte(clean[cut]))
            --cut;
        clean.resize(cut);
        while (!clean.empty() && (clean.back() == '.' || clean.back() == ' '))
            clean.pop_back();
        // A stem of nothing but dots and spaces leaves the extension alone, a hidden file.
        if (clean.empty())
            clean = "download";
        clean += ext;
    }
    return clean.empty() ? "download" : clean;
}

std::string PartialDownloadName(const std::string &name) {
    return name + ".part";
}

std::string FreeDownloadName(const std::string &name,
                             const std::function<bool(const std::string &)> &exists) {
    auto free = [&](const std::string &n) { return !exists(n) && !exists(PartialDownloadName(n)); };
    if (free(name))
        return name;
    // The number goes before the extension so the file still opens with its program.
    const size_t dot = name.find_last_of('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? name.substr(0, dot) : name;
    const std::string ext = hasExt ? name.substr(dot) : std::string();
    for (int i = 1;; ++i) {
        std::string candidate = stem + " (" + std::to_string(i) + ")" + ext;
        if (free(candidate))
            return candidate;
    }
}

std::string DownloadsFolder(const std::optional<std::string> &desktopFolder,
                            const std::string &home) {
    auto trimmed = [](std::string p) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    };
    if (desktopFolder && !desktopFolder->empty() && trimmed(*desktopFolder) != trimmed(home))
        return trimmed(*desktopFolder);
    return trimmed(home) + "/Downloads";
}
