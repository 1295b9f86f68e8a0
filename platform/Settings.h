#pragma once
// The player's choices that outlive a run (sound muted, muted while hidden, ...): "key=value"
// lines in a small text file of the channel's data folder. Engine-neutral; the folder comes
// from the shell (IShell::ChannelDataFolder).
//
// Implements: reading that tolerates anything (a line it cannot read, a missing or damaged
// file, gives the defaults); writing the whole file to a partial file first and renaming it
// over the old one, so a crash or a full disk leaves the last good file; a folder that cannot
// be written keeps the choices for this run only.
// Does not yet: choices shared by several running programs (each writes what it knows).

#include <map>
#include <string>
#include <string_view>

using TSettingsMap = std::map<std::string, std::string>;

// Keys and values are trimmed; lines without "=", empty keys and lines starting with "#" are
// skipped; a later line wins over an earlier one.
TSettingsMap ParseSettings(std::string_view text);
// One "key=value" line per entry, in key order. Keys or values with a line break, and keys with
// "=", cannot be kept and are left out.
std::string SettingsText(const TSettingsMap &settings);

class TSettingsFile {
public:
    // An empty path keeps the choices in memory only.
    explicit TSettingsFile(std::string path = {});
    // Reads the file again; a missing or unreadable one gives no entries.
    void Load();
    const std::string &Path() const { return FPath; }
    bool Bool(const std::string &key, bool fallback) const;
    // Changes one choice and writes the file at once. False when the file could not be
    // written; the choice holds for this run anyway, and LastError says why.
    bool SetBool(const std::string &key, bool value);
    // A choice as its text; empty when none was kept.
    std::string Text(const std::string &key) const;
    bool SetText(const std::string &key, const std::string &value);
    const std::string &LastError() const { return FLastError; }

private:
    bool Save();
    std::string FPath;
    TSettingsMap FValues;
    std::string FLastError;
};

// The settings file of a channel: "settings.ini" in its data folder; empty when the system
// names no data folder (no shell installed).
std::string ChannelSettingsFile(int channel);
