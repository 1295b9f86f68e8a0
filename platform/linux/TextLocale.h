#pragma once
// The character type of the program's locale. Window titles, captions and menus are Chinese;
// a locale whose charset cannot express them (the plain C locale of a program started with
// no LANG, as under `env -i` or on a minimal machine) leaves the X11 title property that
// older window managers, taskbars and desktop tools read unset, so "提示" would show as a
// window without a name there.

// Whether text in a locale with this charset (as nl_langinfo(CODESET) names it) can carry
// the program's Chinese texts.
bool CharsetCanCarryChinese(const char *codeset);

// Switches the character type to C.UTF-8 where the locale in force cannot carry the
// program's texts; a locale that can is the player's choice and stays. Call after the
// toolkit has set the locale from the environment. Returns whether it switched.
bool UseUtf8WhereTheLocaleCannotCarryChinese();
