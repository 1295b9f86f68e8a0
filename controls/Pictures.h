#pragma once
// Loads pictures shipped inside the program.

#include "assets/Assets.h"
#include "controls/MyImage.h"
#include "platform/Graphics.h"

#include <string>
#include <string_view>

inline void LoadPicture(TBitmap &bitmap, std::string_view name) {
    bitmap.LoadFromPng(FindAsset(name));
}

// A skin button's pictures, "<prefix>_normal.png" and "<prefix>_over.png". Pressed looks like
// normal: the button lights up under the mouse and settles while it is held.
inline void LoadButtonSkins(TGraphicControl1 &button, const std::string &prefix) {
    TBitmap normal, over;
    LoadPicture(normal, prefix + "_normal.png");
    LoadPicture(over, prefix + "_over.png");
    button.SetSkinNormal(&normal);
    button.SetSkinOver(&over);
    button.SetSkinDown(&normal);
}
