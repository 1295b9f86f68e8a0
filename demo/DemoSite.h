// The fictional operator "Lanternfall" and its Tarvessa pages, served from a LoopbackServer.
//
// Every page is installed for any host, so the same server works both directly
// (http://127.0.0.1:PORT/tarvessa/login.html) and as the HTTP proxy for the operator's
// *.example addresses (http://login.lanternfall.example/tarvessa/login.html).
//
//   /tarvessa/login.html   login page; its form posts to the launcher hand-off address below and
//                          a guest link opens the game with openmode=1
//   /tarvessa/play         the game page; ?server=N picks the server shown in the title, a POSTed
//                          form field "user" is shown as the player name ("guest" otherwise)
//   /tarvessa/             official site
//   /tarvessa/recharge.html, /tarvessa/help.html, /forum-tarvessa.html   portal pages
//   anything else          404 page
#pragma once

#include <string>
#include <string_view>

class LoopbackServer;

inline constexpr std::string_view kDemoLoginPath = "/tarvessa/login.html";
inline constexpr std::string_view kDemoPlayPath = "/tarvessa/play";
// Where the login form submits to (user and pass as form fields, method POST).
inline constexpr std::string_view kDemoLoginFormAction =
    "client://loadgame|http://game.lanternfall.example/tarvessa/play?server=1&titlemode=show";
// The guest link on the login page.
inline constexpr std::string_view kDemoGuestLink =
    "http://game.lanternfall.example/tarvessa/play?server=2&openmode=1";

void InstallDemoSite(LoopbackServer &server);
