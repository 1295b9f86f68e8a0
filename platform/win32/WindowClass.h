#pragma once
// What the program's own window classes share: its module and the arrow pointer. The caller
// adds a background or an icon where its window has one, and registers the class once.

#include <windows.h>

inline WNDCLASSEXW ProgramWindowClass(const wchar_t *name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    wc.lpszClassName = name;
    return wc;
}
