#pragma once
// The dialogs pages ask for, in the program's language. Toolkit code only.
//
// Implements: alert, confirm, prompt and the leave-page question as dialogs owned by and modal
// to the window that shows the page, naming the page's host, with the program's buttons
// (texts in platform/web/PageDialogs.h); from a page's second dialog on, a choice that keeps the
// page from opening more (until it loads another page): its alerts then pass unseen, its
// questions are answered "cancel" and leaving is allowed. Downloads: each asks the player
// first, one question at a time, and is written to a partial file in the Downloads folder
// (rules in platform/web/Downloads.h) that takes its final, free name once whole; a window shows
// its progress and a notice its end, with a way to open the folder; a cancelled or failed
// download leaves no file.
// Does not yet: a download's folder chosen by the player; pausing or resuming downloads.

#include "platform/gtk/Compat.h"

// Shows the view's script dialogs as the program's own. Call it once per view.
void WebKitAttachPageDialogs(WebKitWebView *view);

// Asks before every download of the context's views. Call it once per web context.
void WebKitAskBeforeDownloads(WebKitWebContext *context);
