#pragma once
// Loads a picture shipped inside the program into a bitmap.

#include "assets/Assets.h"
#include "platform/Graphics.h"

#include <string_view>

inline void LoadPicture(TBitmap &bitmap, std::string_view name) {
    bitmap.LoadFromPng(FindAsset(name));
}
