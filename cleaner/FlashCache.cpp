#include "cleaner/FlashCache.h"

#include "platform/OsFiles.h"

namespace fs = std::filesystem;

namespace {

// A real folder, not a link to one (nor, on Windows, a junction).
bool IsOwnFolder(const fs::path &p) {
    std::error_code ec;
    return !IsLink(p) && fs::is_directory(p, ec);
}

// Removes everything inside the folder, depth first, never through a link.
void EmptyFolder(const fs::path &folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        std::error_code ignored;
        if (IsLink(p)) {
            RemoveLink(p);
            continue;
        }
        if (fs::is_directory(p, ignored))
            EmptyFolder(p);
        // A file or a folder emptied just now; whatever refuses stays.
        fs::remove(p, ignored);
    }
}

} // namespace

std::vector<fs::path> FlashStoreFolders(const fs::path &home) {
    return {home / ".macromedia" / "Flash_Player", home / ".adobe" / "Flash_Player"};
}

std::vector<fs::path> RoamingFlashStoreFolders(const fs::path &roaming) {
    return {roaming / "Macromedia" / "Flash Player"};
}

void ClearFlashStores(const fs::path &home) {
    if (home.empty())
        return;
    ClearFlashStoreFolders(FlashStoreFolders(home));
}

void ClearFlashStoreFolders(const std::vector<fs::path> &folders) {
    for (const fs::path &folder : folders) {
        // Every step below the home folder must be a folder of its own: a linked one would
        // lead outside the plug-in's store.
        if (IsOwnFolder(folder.parent_path()) && IsOwnFolder(folder))
            EmptyFolder(folder);
    }
}
