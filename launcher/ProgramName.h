#pragma once
// The name a channel's build goes by on the desktop: its package, program file, menu entry,
// icons, window class and the folders of its player data. Channel 83 was the only one shipped
// before channels could be installed side by side, so it keeps the plain name: its players'
// packages upgrade in place and their login stays where it was. Every other channel's name
// carries its number, so two channels' launchers share no file and no login.
// packaging/CMakeLists.txt names the package by the same rule.

#include <string>

inline constexpr int kPlainNameChannel = 83;

inline std::string ChannelProgramName(int channel) {
    if (channel == kPlainNameChannel)
        return "tarvessa-launcher";
    return "tarvessa-launcher-ch" + std::to_string(channel);
}
