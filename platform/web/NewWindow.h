#pragma once
// A page's own window (a popup: what a page opens with window.open or a link to a new
// window), in every engine: its size when the page asks for none. Where it goes on screen is
// PopupBounds (platform/web/PageDialogs.h); what happens when its page's process ends is the
// program's views' rule, TCrashRecovery (platform/web/CrashRecovery.h), except that where that
// rule would show a page of the program's own, the popup is left empty for the player to
// close. Free of platform/Types.h, so that the engines' system code can include it.

inline constexpr int kPopupWidth = 1024;
inline constexpr int kPopupHeight = 720;
