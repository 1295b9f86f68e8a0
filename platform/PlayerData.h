#pragma once
// The folder where the player's cookies and site data are kept, and the faults around it.

#include <cstdint>
#include <string>
#include <string_view>

// Makes the folder (and its parents) and proves that a file can be written and synced in it.
// Returns what went wrong ("Read-only file system", "No space left on device", ...), or an
// empty text when the folder takes data.
std::string PrepareDataFolder(const std::string &folder);

// True when a database file's first bytes and size are those of a whole SQLite database: an
// empty file, or the SQLite header with a page size that the file's size is a multiple of and
// at least as many pages as the header says. A file cut short fails this.
bool SqliteFileLooksWhole(std::string_view header, std::uint64_t size);

// A cookie database that is not whole is moved aside (to the same name with ".damaged"), so
// the next start begins with no cookies instead of failing on it. Returns the new name, or
// an empty text when nothing was moved.
std::string SetAsideDamagedDatabase(const std::string &path);
