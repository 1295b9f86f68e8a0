/*
 * Readies the player's data folder: proves it takes writes, narrows its permissions to the owner,
 * and moves a cut-short SQLite database out of the way. The steps share no state, and file-system
 * errors are collected in error codes instead of being thrown. KeepPlayerDataPrivate takes each
 * wanted mode from PrivateMode, and SetAsideDamagedDatabase acts on the verdict of
 * SqliteFileLooksWhole.
 */
#include "platform/PlayerData.h"

#include "platform/OsFiles.h"

#include <filesystem>
#include <fstream>

std::string PrepareDataFolder(const std::string &folder) {
    std::error_code ec;
    // A folder that already exists is no error here, so the probe below decides.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return ec.message();
    return ProbeFolderTakesData(folder);
}

std::filesystem::perms PrivateMode(std::filesystem::perms now, bool folder) {
    using P = std::filesystem::perms;
    // A folder gains whatever owner bits it lacked (0555 becomes 0700), while a file only ever
    // loses bits.
    return folder ? P::owner_all : now & P::owner_all;
}

int KeepPlayerDataPrivate(const std::string &folder) {
    namespace fs = std::filesystem;
    int changed = 0;
    auto keep = [&](const fs::path &path, const fs::file_status &st) {
        if (fs::is_symlink(st) || !(fs::is_directory(st) || fs::is_regular_file(st)))
            return;
        const fs::perms want = PrivateMode(st.permissions(), fs::is_directory(st));
        if (st.permissions() == want)
            return;
        std::error_code ec;
        fs::permissions(path, want, fs::perm_options::replace | fs::perm_options::nofollow, ec);
        if (ec) // a file system without modes: set what it takes
            fs::permissions(path, want, fs::perm_options::replace, ec);
        if (!ec)
            ++changed;
    };
    std::error_code ec;
    // The status is taken without following links, so a link in place of the top folder ends the
    // work with 0.
    const fs::file_status top = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(top))
        return 0;
    keep(folder, top);
    // The folders are opened after they were made private, so none is walked while another
    // user could still enter it.
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec))
        keep(it->path(), it->symlink_status(ec));
    return changed;
}

bool SqliteFileLooksWhole(std::string_view header, std::uint64_t size) {
    if (size == 0)
        return true;
    // The explicit length keeps the zero byte that ends the signature; a view of the plain literal
    // would stop before it.
    static constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    if (size < 100 || header.size() < 100 || header.substr(0, 16) != kMagic)
        return false;
    auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(header[i])); };
    std::uint32_t pageSize = byte(16) << 8 | byte(17);
    // Two bytes cannot hold 65536, so the format writes that page size as 1.
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        return false;
    // The page count in the header holds only while the change counter matches the number
    // written with it; older writers leave it stale.
    const std::uint32_t changes = byte(24) << 24 | byte(25) << 16 | byte(26) << 8 | byte(27);
    const std::uint32_t validFor = byte(92) << 24 | byte(93) << 16 | byte(94) << 8 | byte(95);
    const std::uint32_t pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    // With 4096-byte pages and a count of 10, a file of 36864 bytes divides evenly into 9 pages
    // but is short of 40960, so it fails here. A file longer than the count passes.
    if (changes == validFor && pages != 0 && size < std::uint64_t(pages) * pageSize)
        return false;
    return true;
}

std::string SetAsideDamagedDatabase(const std::string &path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    std::string header(100, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(header.data(), std::streamsize(header.size()));
    // Only the bytes really read are kept, so a file under 100 bytes fails the header's length
    // check.
    header.resize(std::size_t(in.gcount()));
    if (SqliteFileLooksWhole(header, size))
        return {};
    std::string aside = path + ".damaged";
    // An earlier ".damaged" file is replaced. If the rename fails, the database is deleted
    // instead, so the next start does not meet it again.
    std::filesystem::rename(path, aside, ec);
    if (ec)
        std::filesystem::remove(path, ec);
    // The journal and write-ahead log belong to the damaged file and go with it.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        std::filesystem::rename(path + suffix, aside + suffix, ec);
    return aside;
}
