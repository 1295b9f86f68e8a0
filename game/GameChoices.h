#pragma once
// The game window's sound, screenshot and account rules as plain functions: when the page is
// silenced, what the menus and the tray icon say about it, and the keys of the settings file.

#include <string>
#include <string_view>

// The page's sound is silenced while the player has muted it, and while the window is kept in
// the tray with "mute while hidden" chosen; showing the window again gives the sound back
// unless the player has muted it.
bool PageSilenced(bool muted, bool muteWhileHidden, bool inTray);

// The captions of the sound and screenshot items, in the channel's script.
struct TSoundCaptions {
    const char *Mute;            // the mute choice
    const char *MuteWhileHidden; // silenced while in the tray
    const char *Screenshot;      // save a picture of the game
    const char *MutedHint;       // added to the tray icon's tooltip while silenced
};
TSoundCaptions SoundCaptions(int channel);

// The window's caption with the account it plays, for the second account on: "Tarvo [2]". The
// first account's caption stays as it is.
std::string AccountCaption(std::string_view caption, int account);

// The tray icon's tooltip: the window's caption with its account, and the muted mark while
// the page is silenced.
std::string GameTrayHint(std::string_view caption, int account, bool silenced, int channel);

// The settings file's keys for these choices.
inline constexpr const char *kMutedSetting = "sound.muted";
inline constexpr const char *kMuteWhileHiddenSetting = "sound.mute-while-hidden";
