#pragma once
// What a page that could not be loaded tells the player, in words the player reads: which
// failure it was, in plain Chinese of the channel's script.

#include "platform/TextScript.h"

#include <string_view>

// Why the top page of a view could not be loaded. A load that the program itself cancelled (a
// hand-off, Stop, a newer navigation) is no failure and never reaches this.
enum class TLoadFailure {
    NoConnection, // the connection was refused or the network cannot be reached
    NotFound,     // the site's name does not resolve
    NoAnswer,     // the server took the connection but has not answered
    Other,        // anything else: a malformed address, an unknown scheme, a broken reply
};


struct TLoadErrorWords {
    std::string_view Title;    // the document's title, which the game window's title bar shows
    std::string_view Sentence; // what happened and what the player can do
    std::string_view Retry;    // the button that loads the address again
};

TLoadErrorWords LoadErrorWords(TLoadFailure failure, TChineseScript script);
