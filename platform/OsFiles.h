#pragma once
// The few file-system calls whose answer depends on the system: links (and, on Windows,
// junctions), and a probe that proves a folder takes data. The rules above them stay the same
// code on every system; platform/linux and platform/win32 each implement this header.

#include <filesystem>
#include <string>

// Whether the path itself is a link of any kind: a symbolic link, or on Windows a junction or
// any other reparse point. It is never followed. False when nothing is there.
bool IsLink(const std::filesystem::path &path);

// Removes the link itself, never what it leads to. False when it could not be removed.
bool RemoveLink(const std::filesystem::path &path);

// Writes a few pages into a new file in the folder, flushes them to the disk and removes the
// file again. Returns what went wrong in the system's words, or an empty text when the folder
// takes data.
std::string ProbeFolderTakesData(const std::string &folder);

// From now on, the files and folders this process makes, and those of the processes it starts
// (the web engine's, which write the cookies and site data), are the user's alone: on Linux a
// file mask of 077, on Windows nothing (the user's profile folders are the user's already).
void KeepNewFilesPrivate();

// In a child process just before it runs another program for the player (a browser, a file's
// viewer): gives that program back the file mask the session had, so that what it saves is as
// it would be when the player starts it. Safe between fork and exec.
void RestoreSessionFileMask();

// How the system writes paths: Linux separates with "/" only and counts letter case; Windows
// takes "\\" and "/" alike, puts a drive before the root and ignores letter case.
enum class TPathStyle { Posix, Windows };
TPathStyle HostPathStyle();
