/*
 * Keeps key=value choices in a map and mirrors the map to a small text file. Load replaces the map
 * through ParseSettings; each setter changes the map first and then has Save write all of it
 * through SettingsText, so a failed write still leaves the new value in memory. Load has to come
 * before the first setter, or Save replaces the file with just the keys set so far.
 */
#include "platform/Settings.h"

#include "platform/Shell.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view s) {
    // The carriage return counts as blank, so lines ending in "\r\n" parse like those ending in
    // "\n".
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Paths are UTF-8 text here; Windows would read a narrow path in its code page.
std::filesystem::path PathOf(const std::string &utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

TSettingsMap ParseSettings(std::string_view text) {
    TSettingsMap out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(pos, end - pos));
        // After a last line without a line break this is one past the size, which ends the loop.
        pos = end + 1;
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
        const std::size_t eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, eq));
        if (key.empty())
            continue;
        out[std::string(key)] = std::string(Trimmed(line.substr(eq + 1)));
    }
    return out;
}

std::string SettingsText(const TSettingsMap &settings) {
    std::string out;
    for (const auto &[key, value] : settings) {
        // Written out, a value such as "1\nmuted=0" would be read back as a second entry and could
        // override a real one.
        if (key.find_first_of("=\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos)
            continue;
        out += key + "=" + value + "\n";
    }
    return out;
}

TSettingsFile::TSettingsFile(std::string path) : FPath(std::move(path)) {}

void TSettingsFile::Load() {
    FValues.clear();
    if (FPath.empty())
        return;
    std::ifstream in(PathOf(FPath), std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    // A settings file is a few lines; anything much larger is not ours to read.
    char buffer[4096];
    in.read(buffer, sizeof buffer);
    // A file shorter than the buffer leaves the stream in a failed state, so the byte count, not
    // the state, tells what arrived.
    text.write(buffer, in.gcount());
    FValues = ParseSettings(text.str());
}

bool TSettingsFile::Bool(const std::string &key, bool fallback) const {
    const auto it = FValues.find(key);
    if (it == FValues.end())
        return fallback;
    if (it->second == "1" || it->second == "true")
        return true;
    if (it->second == "0" || it->second == "false")
        return false;
    // The match is exact: "yes" or "True" gives the fallback.
    return fallback;
}

bool TSettingsFile::SetBool(const std::string &key, bool value) {
    FValues[key] = value ? "1" : "0";
    return Save();
}

std::string TSettingsFile::Text(const std::string &key) const {
    const auto it = FValues.find(key);
    return it == FValues.end() ? std::string() : it->second;
}

bool TSettingsFile::SetText(const std::string &key, const std::string &value) {
    FValues[key] = value;
    return Save();
}

bool TSettingsFile::Save() {
    if (FPath.empty())
        return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = PathOf(FPath);
    const fs::path folder = file.parent_path();
    // The player's data folders are the player's alone.
    if (fs::create_directories(folder, ec))
        fs::permissions(folder, fs::perms::owner_all, ec);
    fs::path partial = file;
    // Appending gives "settings.ini.part" in the same folder, so the rename below stays within one
    // file system.
    partial += ".part";
    const std::string text = SettingsText(FValues);
    // The stream itself gives no reason for a failure. Clearing errno keeps an older error from
    // being reported as this one's; if it is still zero afterwards, the general message is used.
    errno = 0;
    bool ok = false;
    int error = 0;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) {
            // The mode is narrowed before any text goes in, and the rename carries it over to the
            // final file.
            fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, ec);
            out.write(text.data(), std::streamsize(text.size()));
            out.flush();
            ok = bool(out);
            // Buffered data may fail to reach the disk only at the flush or the close, so both
            // must succeed before the old file is replaced.
            out.close();
            ok = ok && !out.fail();
        }
        error = errno;
    }
    if (ok) {
        fs::rename(partial, file, ec);
        if (!ec) {
            FLastError.clear();
            return true;
        }
        FLastError = ec.message();
    } else {
        FLastError = error ? std::strerror(error) : "the file could not be written";
    }
    // Both failure paths end here, after FLastError has its text, so reusing ec loses nothing.
    fs::remove(partial, ec);
    return false;
}

std::string ChannelSettingsFile(int channel) {
    IShell *shell = Shell();
    const std::string folder = shell ? shell->ChannelDataFolder(channel) : std::string();
    return folder.empty() ? std::string()
                          : (std::filesystem::path(folder) / "settings.ini").string();
}
