#pragma once
// Who may steer the program. Pages are untrusted: a login page carries frames and opens
// windows of other parties (advertising, analytics, login providers), and any of them could
// navigate to an address that hands the game over. Only the operator's own page may: the top
// page, or a frame of the same site as the top page (an operator's login frame on a passport
// subdomain). What decides is what the engine says about the frame, never what a page says.

#include "platform/web/WebEngine.h"

#include <string_view>

// Whether a navigation or report from `frame` may steer the program, while the view's top
// page is `topUrl`. A frame whose origin the engine could not tell may not.
bool MaySteer(const TWebFrame &frame, std::string_view topUrl);

// An address in the program's own protocol (client://, in any case), which only the login
// page's hand-off understands. No other program on the desktop is handed one: a page's window
// or a page's new-window link that asks for it goes nowhere.
bool IsOwnProtocol(std::string_view url);
