#pragma once
// What a browser control does when its page's web-content process ends.

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

enum class TCrashAction {
    Reload,        // load the page's address again
    ShowCrashPage, // show a page of our own with a button to try again
};

// The first end of a page's process reloads it. Another end within 30 s of the last one
// shows a page of our own instead, so that a page that takes its process down every time
// does not loop; the player tries again from there. Ticks are milliseconds and may wrap.
class TCrashRecovery {
public:
    static constexpr DWORD kRepeatWindowMs = 30000;
    TCrashAction ProcessEnded(DWORD now);

private:
    std::optional<DWORD> FLastEnd;
};

// The page of our own: a short message and a button that loads the address again.
std::string CrashPage(std::string_view address);
