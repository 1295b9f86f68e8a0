#pragma once
// The program's side of a download on Windows, whatever engine fetched it: the player is asked
// first (the file's name, its size when known, the site; Cancel the default), one question at
// a time; a saved download is written to a partial file in the Downloads folder and takes its
// final, free name ("name (1).ext", never overwriting) once whole; a window shows its progress
// and a notice its end, the folder a click away; a cancelled, stopped or failed download
// leaves no file. Naming rules in platform/web/Downloads.h, words in platform/web/PageDialogs.h.
//
// Implements: the sink of each download UrlMonDownload.h fetches (ProgramDownloads).
// Does not yet: a folder chosen by the player; resuming a download.
//
// Platform types only.

#include "platform/win32/DownloadPresenter.h"
#include "platform/win32/UrlMonDownload.h"

#include <functional>
#include <optional>
#include <string>

// Every download asks, and is saved, as described above; the program's folder and boxes.
TDownloadStarter ProgramDownloads();
// The same with another folder or presenter (tests).
TDownloadStarter ProgramDownloads(TDownloadPlace place);
