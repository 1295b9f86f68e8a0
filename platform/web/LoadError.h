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
    // The engine refused the load by itself before asking anyone: a port that browsers never
    // connect to (such as 9), or an address its rules forbid. Trying again cannot help.
    Refused,
    // The server's certificate cannot be trusted, so the page was not loaded. Trying again
    // cannot help, and the player is never offered a way past it.
    CertificateUntrusted, // signed by no authority the system trusts (self-signed, say)
    CertificateExpired,   // out of its dates: expired, or not valid yet
    CertificateWrongName, // made out for another site's name
};

// Which certificate failure to tell when the engine found these problems together: dates
// first, then the name, since a certificate of an unknown authority is also out of date or
// for another name more often than not, and those say more.
TLoadFailure CertificateFailure(bool outOfDate, bool otherName);

// Whether loading the address again could help: not for a certificate or a refusal.
bool RetryMayHelp(TLoadFailure failure);

struct TLoadErrorWords {
    std::string_view Title;    // the document's title, which the game window's title bar shows
    std::string_view Sentence; // what happened and what the player can do
    std::string_view Retry;    // the button that loads the address again; empty for none
};

TLoadErrorWords LoadErrorWords(TLoadFailure failure, TChineseScript script);
