/*
 * Works out the folder and file name for a screenshot, writes the PNG bytes and words the notice.
 * The folder from DesktopScreenshotsFolder and the name from ScreenshotNameNow are what
 * SaveScreenshot takes, and ScreenshotNotice turns its result into text. No state is kept between
 * calls: a failure travels as an empty File with the reason in Error.
 */
#include "platform/web/Screenshots.h"

#include "platform/HomeFolder.h"
#include "platform/OsFiles.h"
#include "platform/Shell.h"
#include "platform/web/Downloads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string ScreenshotsFolder(const std::optional<std::string> &picturesFolder,
                              const std::string &home, char sep) {
    // Trailing separators go, so that two spellings of one folder compare equal; a lone "/" is
    // kept.
    auto trimmed = [sep](std::string p) {
        while (p.size() > 1 && (p.back() == '/' || p.back() == sep))
            p.pop_back();
        return p;
    };
    // With home "/home/ann", a pictures folder of "/home/ann/" trims to the same text and so
    // counts as none, which gives "/home/ann/Pictures/Tarvessa".
    const std::string pictures =
        picturesFolder && !picturesFolder->empty() && trimmed(*picturesFolder) != trimmed(home)
            ? trimmed(*picturesFolder)
            : trimmed(home) + sep + "Pictures";
    return pictures + sep + "Tarvessa";
}

std::string ScreenshotName(const std::tm &t) {
    char text[64];
    // tm counts years from 1900 and months from 0, so 127 and 0 print as 2027-01. The time has
    // hyphens because Windows allows no colon in a file name.
    std::snprintf(text, sizeof text, "Tarvessa %04d-%02d-%02d %02d-%02d-%02d.png", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string ScreenshotNameNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return ScreenshotName(local);
}

std::string DesktopScreenshotsFolder() {
    IShell *shell = Shell();
    // Without a desktop there is no folder of the player's to put pictures in.
    if (!shell)
        return {};
    const auto pictures = shell ? shell->SpecialFolderPath(TSpecialFolder::Pictures) : std::nullopt;
    const std::u8string home = UserHomeFolder().u8string();
    return ScreenshotsFolder(pictures, std::string(home.begin(), home.end()),
                             HostPathStyle() == TPathStyle::Windows ? '\\' : '/');
}

namespace {

// Paths are UTF-8 text here; Windows would read a narrow path in its code page.
fs::path PathOf(const std::string &utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOf(const fs::path &p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

} // namespace

TScreenshotResult SaveScreenshot(const std::string &folder, const std::string &name,
                                 const std::string &png) {
    if (png.empty())
        return {{}, "the page could not be captured"};
    std::error_code ec;
    const fs::path dir = PathOf(folder);
    fs::create_directories(dir, ec);
    if (ec)
        return {{}, ec.message()};
    // The test for a taken name. exists follows links and answers false for a link whose target is
    // gone, so is_symlink is asked too.
    const std::string free = FreeDownloadName(name, [&](const std::string &n) {
        std::error_code e;
        return fs::exists(dir / PathOf(n), e) || fs::is_symlink(dir / PathOf(n), e);
    });
    const fs::path file = dir / PathOf(free);
    const fs::path partial = dir / PathOf(PartialDownloadName(free));
    // Cleared so that an old error from elsewhere is not reported as the reason; zero later means
    // the system gave none, and a fixed text is used.
    errno = 0;
    bool ok = false;
    int error = 0;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = errno;
            return {{}, error ? std::strerror(error) : "the file could not be made"};
        }
        out.write(png.data(), std::streamsize(png.size()));
        // The flush hands the buffered bytes to the system, so a full disk shows here. errno is
        // read before close can change it, and a failing close still makes the save fail.
        out.flush();
        ok = bool(out);
        error = errno;
        out.close();
        ok = ok && !out.fail();
        if (!ok && !error)
            error = errno;
    }
    if (ok) {
        // Both names are in the same folder, so the rename does not have to copy between file
        // systems.
        fs::rename(partial, file, ec);
        if (!ec)
            return {TextOf(file), {}};
        fs::remove(partial, ec);
        return {{}, ec.message()};
    }
    fs::remove(partial, ec);
    return {{}, error ? std::strerror(error) : "the file could not be written"};
}

TScreenshotNotice ScreenshotNotice(const TScreenshotResult &r, const std::string &folder) {
    if (r.File.empty())
        return {"截图", "截图未能保存到 " + folder + "：" + r.Error, {}, "关闭"};
    return {"截图", "截图已保存到 " + r.File, "打开文件夹", "关闭"};
}
