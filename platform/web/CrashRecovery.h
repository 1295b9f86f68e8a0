#pragma once
// What a view does when the web-content process behind its page ends: the program's views and
// a page's own windows alike, in every engine. Free of platform/Types.h, so that the engines'
// system code can include it next to the system's headers.

#include <cstdint>
#include <optional>

enum class TCrashAction {
    Reload,        // load the page's address again
    ShowCrashPage, // stop trying on its own: the player decides (a page of our own, or closing)
};

// The first end of a page's process reloads it. Another end within 30 s of the last one does
// not, so that a page that takes its process down every time does not loop. Ticks are
// milliseconds and may wrap.
class TCrashRecovery {
public:
    static constexpr std::uint32_t kRepeatWindowMs = 30000;
    TCrashAction ProcessEnded(std::uint32_t now);

private:
    std::optional<std::uint32_t> FLastEnd;
};
