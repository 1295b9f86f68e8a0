#pragma once
// The launcher window's rules as plain functions, so they can be tested without a display.

#include "platform/Types.h"

#include <optional>
#include <string>
#include <string_view>

// The application hook drops Ctrl+N, and right-button and context-menu messages aimed at the
// login page. ctrlDown and targetInBrowser are what the system says at that moment.
bool LauncherHookDrops(UINT message, WPARAM wParam, LPARAM lParam, bool ctrlDown,
                       bool targetInBrowser);

// Hit test of the launcher window at a screen point: two-pixel sizing strips on the right
// and bottom, caption everywhere else on the window. Nothing outside it: the inherited
// window procedure answers then.
std::optional<LRESULT> LauncherHitTest(int x, int y, const TRect &window);

// The script a portal button runs in the login page to open an operator's page.
std::string PortalScript(std::string_view address);

// The address the launcher opens for a channel at start; empty when it opens nothing more.
std::string StartPageAddress(int channel, std::string_view adapterText);

inline constexpr const char *kLoadingTextScript =
    "document.write('<p align=\"center\"><font color=\"#cccccc\">loading\u2026\u2026</font></p>')";
inline constexpr const char *kPageBackgroundScript =
    "document.body.style.backgroundColor='#0e0905';";
inline constexpr const char *kNoScrollScript = "document.body.scroll='no';";
inline constexpr const char *kDefaultAdapterText = "0000000000";
