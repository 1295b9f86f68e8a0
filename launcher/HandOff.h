#pragma once
// Which navigations of the login page start the game, and what the game window gets.

#include <span>
#include <string>
#include <string_view>

// The hand-off rules. Channels differ in their markers and in which of the two events (a
// navigation about to happen, or one that completed without being stopped) reacts. The
// "Request" rules hand the whole request (method, body, headers) to the game window, the
// others only the address.
enum class THandOffRule {
    None,
    ChannelOneRequest,
    ChannelSeventeenUrl,
    LoadGameRequest,
    OpenModeUrl,
    ChannelOneUrl,
    LoadGameUrl,
    // A marked navigation whose game address is not an http or https address: nothing is
    // handed over, and the login page does not go there either. A login page must not be able
    // to make the program open a local file or run script in a window of its own.
    Refused,
};

// One step of a hand-off. Each rule has its own order of steps, and the order is what the
// user and the pages see (which window shows first, whether the login page is blanked before
// or after it stops), so the launcher carries the steps out exactly as listed.
enum class THandOffStep {
    StopBrowser,           // stop the launcher's browser
    BlankBrowser,          // send the launcher's browser to "about:blank"
    CancelNavigation,      // keep the launcher's browser from making the navigation
    MarkGameStarted,       // the launcher has handed the game over for good
    ShowGameWindow,        // show the game window
    HideLauncher,          // hide the launcher window
    PutAddressIntoRequest, // the request now carries the address the game window gets
    StartGameRequest,      // the game window replays the whole request
    StartGameUrl,          // the game window opens the address
    ForgetPostData,        // the request may carry a password; nothing keeps it afterwards
};

struct THandOff {
    THandOffRule Rule = THandOffRule::None;
    // The address the game window opens: the navigation's own, or cut behind the marker.
    std::string Address;
    // What the launcher does, in order; empty when the navigation is left alone. A plan that
    // shows the game window is dropped whole when there is no game window.
    std::span<const THandOffStep> Steps;
};

THandOff BeforeNavigateHandOff(int channel, std::string_view url);
THandOff CompletedNavigationHandOff(int channel, std::string_view url);

// Drops the first 18 characters, the length of the marker's full prefix, wherever in the
// address the marker was found. Characters, not bytes: a multi-byte character is never split.
std::string CutLoadGamePrefix(std::string_view url);

inline constexpr std::string_view kLoadGameMarker = "lient://loadgame|";
inline constexpr std::string_view kOpenModeMarker = "openmode=1";
inline constexpr std::string_view kChannelOneMarker = "trvs";
inline constexpr std::string_view kChannelSeventeenMarker = "client=pc";
