#pragma once
// Loads pictures shipped inside the program.

#include "assets/Assets.h"
#include "controls/MyImage.h"
#include "platform/Backend.h"
#include "platform/Graphics.h"

#include <cstdio>
#include <string>
#include <string_view>

// Decodes a picture compiled into the program. A picture an operator left out of the artwork,
// or one that is not a PNG this program can decode, leaves the bitmap empty and says so on
// standard error: the control then shows its own colour and the window stays usable. Without
// a backend (tests with no display) nothing decodes, and that is not worth a message.
inline bool LoadPicture(TBitmap &bitmap, std::string_view name) {
    const std::string_view bytes = FindAsset(name);
    if (bytes.empty()) {
        std::fprintf(stderr,
                     "tarvessa-launcher: picture \"%.*s\" is missing from this build's "
                     "artwork (assets/png/); the window goes on without it\n",
                     int(name.size()), name.data());
        return false;
    }
    if (!bitmap.LoadFromPng(bytes)) {
        if (Backend())
            std::fprintf(stderr,
                         "tarvessa-launcher: picture \"%.*s\" cannot be read (not a PNG image "
                         "or damaged); the window goes on without it\n",
                         int(name.size()), name.data());
        return false;
    }
    return true;
}

// A skin button's pictures, "<prefix>_normal.png" and "<prefix>_over.png". Pressed looks like
// normal: the button lights up under the mouse and settles while it is held. A button clicks
// only over its normal picture, so a missing one is replaced by the hover picture, or by a
// plain face the size of the button (set its bounds first): it stays visible and clickable.
inline void LoadButtonSkins(TGraphicControl1 &button, const std::string &prefix) {
    TBitmap normal, over;
    const bool haveNormal = LoadPicture(normal, prefix + "_normal.png");
    const bool haveOver = LoadPicture(over, prefix + "_over.png");
    if (!haveNormal && Backend()) {
        if (haveOver)
            normal.Assign(over);
        else
            normal.SetSize(button.Width(), button.Height(), RGBColor(0x5a, 0x3c, 0x1e));
    }
    if (!haveOver && haveNormal)
        over.Assign(normal);
    button.SetSkinNormal(&normal);
    button.SetSkinOver(&over);
    button.SetSkinDown(&normal);
}
