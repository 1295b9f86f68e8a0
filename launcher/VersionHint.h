#pragma once
// What the launcher tells about itself: the version label shows the version players know
// ("version 1.1.5.05"); hovering over it names the package, its version and the channel,
// which is what an operator or a support desk asks a player for.

#include <string>
#include <string_view>

// The package version of a build: the program's version and the channel it serves.
std::string PackageVersion(std::string_view version, int channel);

// "tarvessa-launcher 1.1.5.05+ch83, channel 83", and on a second line the web engine that
// shows the pages when the platform names it ("web engine: WebView2 120.0.2210.91"), since
// on Windows a player may get either of two.
std::string VersionHint(std::string_view version, int channel, std::string_view engine = {});
