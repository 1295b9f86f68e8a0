#pragma once
// Zoom by Ctrl+wheel, decided once for every engine: the page has the turn first, and only a
// turn it left alone zooms. A small script in every frame of the view reports such turns
// after the page's own handlers have had them; the engine then takes a report only for a turn
// it saw itself, so a page cannot zoom by sending reports of its own.

#include <cstdint>

// The script, run in every frame at document start. It posts {"kind":"wheel","dir":1 or -1}
// as one JSON string to the frame script's message handler (kFrameScriptChannel) for each
// Ctrl+wheel turn nobody prevented; dir 1 zooms in. It looks once the turn's dispatch is
// over, so a page's handler registered after this one still counts.
inline constexpr const char *kWheelZoomScript =
    "(function(){if(window.__tarvessaWheel)return;window.__tarvessaWheel=true;"
    "try{if(window.top.opener)return;}catch(e){}"
    "window.addEventListener('wheel',function(e){"
    "if(!e.ctrlKey||!e.deltaY)return;var d=e.deltaY<0?1:-1;"
    "setTimeout(function(){if(e.defaultPrevented)return;"
    "try{window.webkit.messageHandlers.tarvessa.postMessage("
    "JSON.stringify({kind:'wheel',dir:d}));}catch(x){}},0);},{passive:true});})();";

// Matches the script's reports with the Ctrl+wheel turns the engine saw. A report counts only
// for an unused turn at most kWheelReportWindowMs old, and zoom steps come at most every
// kWheelStepMs, so a touchpad's stream of small turns does not race through the levels.
inline constexpr std::uint64_t kWheelReportWindowMs = 1000;
inline constexpr std::uint64_t kWheelStepMs = 80;

class TWheelZoomGate {
public:
    // The engine saw a wheel turn with Ctrl held over the view.
    void Turned(std::uint64_t nowMs);
    // The script reported an unprevented turn; true when it is to zoom.
    bool Reported(std::uint64_t nowMs);

private:
    std::uint64_t FLastTurn = 0;
    std::uint64_t FLastStep = 0;
    unsigned FUnused = 0;
    bool FStepped = false;
};
