#include "cleaner/FlashCache.h"

namespace fs = std::filesystem;

namespace {

// A real folder, not a link to one.
bool IsOwnFolder(const fs::path &p) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

// Removes everything inside the folder, depth first, never through a link.
void EmptyFolder(const fs::path &folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        std::error_code ignored;
        if (fs::is_directory(it->symlink_status(ignored))) {
            EmptyFolder(p);
        }
        // A link, a file or a folder emptied just now; whatever refuses stays.
        fs::remove(p, ignored);
    }
}

} // namespace

std::vector<fs::path> FlashStoreFolders(const fs::path &home) {
    return {home / ".macromedia" / "Flash_Player", home / ".adobe" / "Flash_Player"};
}

void ClearFlashStores(const fs::path &home) {
    if (home.empty())
        return;
    for (const fs::path &folder : FlashStoreFolders(home)) {
        // Every step below the home folder must be a folder of its own: a linked one would
        // lead outside the plug-in's store.
        if (IsOwnFolder(folder.parent_path()) && IsOwnFolder(folder))
            EmptyFolder(folder);
    }
}
