#pragma once
// What the Win32 GUI backend's files share inside the system's side of Win32Gui.h: the window
// handle behind a Handle, the fonts, the forms' window class and the innermost modal dialog.

#include "platform/win32/Win32Gui.h"

#include <windows.h>

#include <string>

namespace w32 {

inline HWND H(Handle h) {
    return static_cast<HWND>(h);
}

inline constexpr wchar_t kFormClass[] = L"TarvessaForm";

// Fonts are made once per face and height and kept for the program's life.
HFONT FontOf(const std::string &face, int height);

// The innermost dialog shown modally, which alone gets dialog keys; null for none.
HWND InnermostModal();

} // namespace w32
