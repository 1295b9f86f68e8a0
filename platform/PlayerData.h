#pragma once
// The folder where the player's cookies and site data are kept, and the faults around it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Makes the folder (and its parents) and proves that a file can be written and synced in it.
// Returns what went wrong ("Read-only file system", "No space left on device", ...), or an
// empty text when the folder takes data.
std::string PrepareDataFolder(const std::string &folder);

// The mode a file or folder in the player's data or cache folders gets: folders 0700, files
// their owner's bits only (0644 becomes 0600, a read-only file stays read-only). Nothing of
// the player's is for other users: the cookies and site data carry the player's login.
std::filesystem::perms PrivateMode(std::filesystem::perms now, bool folder);

// Gives the folder, and every folder and file under it, its private mode (above), leaving
// what is already private as it is and never following a link. An older version left its
// files readable by everyone; this fixes them at the start, with nothing lost. Returns how
// many it changed.
int KeepPlayerDataPrivate(const std::string &folder);

// True when a database file's first bytes and size are those of a whole SQLite database: an
// empty file, or the SQLite header with a page size that the file's size is a multiple of and
// at least as many pages as the header says. A file cut short fails this.
bool SqliteFileLooksWhole(std::string_view header, std::uint64_t size);

// A cookie database that is not whole is moved aside (to the same name with ".damaged"), so
// the next start begins with no cookies instead of failing on it. Returns the new name, or
// an empty text when nothing was moved.
std::string SetAsideDamagedDatabase(const std::string &path);
