#include "platform/Settings.h"

#include "platform/Shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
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
        pos = end + 1;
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
    std::ifstream in(FPath, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    // A settings file is a few lines; anything much larger is not ours to read.
    char buffer[4096];
    in.read(buffer, sizeof buffer);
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
    return fallback;
}

bool TSettingsFile::SetBool(const std::string &key, bool value) {
    FValues[key] = value ? "1" : "0";
    return Save();
}

bool TSettingsFile::Save() {
    if (FPath.empty())
        return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The player's data folders are the player's alone.
    if (fs::create_directories(fs::path(FPath).parent_path(), ec))
        fs::permissions(fs::path(FPath).parent_path(), fs::perms::owner_all, ec);
    const std::string partial = FPath + ".part";
    const std::string text = SettingsText(FValues);
    std::FILE *f = std::fopen(partial.c_str(), "wb");
    if (f)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, ec);
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = errno;
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        fs::rename(partial, FPath, ec);
        if (!ec) {
            FLastError.clear();
            return true;
        }
        FLastError = ec.message();
    } else {
        FLastError = std::strerror(error);
    }
    fs::remove(partial, ec);
    return false;
}

std::string ChannelSettingsFile(int channel) {
    IShell *shell = Shell();
    const std::string folder = shell ? shell->ChannelDataFolder(channel) : std::string();
    return folder.empty() ? std::string()
                          : (std::filesystem::path(folder) / "settings.ini").string();
}
