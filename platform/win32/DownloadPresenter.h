#pragma once
// What a download shows the player on Windows: the question before it, a window with its
// progress, and a notice at its end. The program's own boxes (PageDialogBox.h) and progress
// window by default; tests give a presenter of their own. Either Windows engine uses it, through
// the program's download job (platform/web/DownloadJob.h).
//
// Plain types only.

#include "platform/web/DownloadJob.h"

// The program's own presenter.
IDownloadPresenter &ProgramDownloadPresenter();
