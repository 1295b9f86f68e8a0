// Drawing in the Win32 GUI backend: DIB backings the canvases paint into, and GDI text on them.

#include "platform/win32/Win32Gui.h"

#include "platform/win32/Win32GuiInternal.h"
#include "platform/win32/Win32Text.h"

#include <commctrl.h>
#include <wincodec.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>

namespace w32 {

// Makes a 32-bit bitmap that GDI can draw on through its DC and that code can also write directly
// through Pixels. Text painted here lands in that bitmap, and the window procedure copies it to
// the screen once SetBackingOf has attached the DC to the window. Whatever the backing held before
// is destroyed first, so a failed call leaves it empty, with a null Dc that the other functions
// test for.
bool CreateBacking(Backing &b, int width, int height) {
    DestroyBacking(b);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down, like the bitmap's rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bmp || !dc) {
        if (bmp)
            DeleteObject(bmp);
        if (dc)
            DeleteDC(dc);
        return false;
    }
    // The DC's original bitmap is kept because DestroyBacking must select it back: GDI won't
    // delete a bitmap that is still selected into a DC.
    b.Old = SelectObject(dc, bmp);
    b.Dc = dc;
    b.Bitmap = bmp;
    b.Pixels = static_cast<std::uint32_t *>(bits);
    b.Width = width;
    b.Height = height;
    return true;
}

void DestroyBacking(Backing &b) {
    if (b.Dc) {
        SelectObject(static_cast<HDC>(b.Dc), static_cast<HGDIOBJ>(b.Old));
        DeleteDC(static_cast<HDC>(b.Dc));
        DeleteObject(static_cast<HGDIOBJ>(b.Bitmap));
    }
    // Clearing the handles makes a second call do nothing.
    b = Backing{};
}

namespace {

// Breaks text into lines no wider than the width: at spaces where there are any, else
// anywhere.
std::vector<std::wstring> WrapLines(HDC dc, const std::wstring &text, int width) {
    std::vector<std::wstring> lines;
    std::wstring line;
    auto fits = [&](const std::wstring &s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
        return size.cx <= width;
    };
    // One space anywhere switches the whole text to breaking by words.
    const bool words = text.find(L' ') != std::wstring::npos;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'\n') {
            // A newline ends the line even when it is empty, so "a\n\nb" gives three lines, while
            // a final newline adds none.
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        size_t end = i + 1;
        if (words) {
            end = text.find_first_of(L" \n", i);
            if (end == std::wstring::npos)
                end = text.size();
            else if (text[end] == L' ')
                ++end;
        }
        std::wstring piece = text.substr(i, end - i);
        // The space after a word counts in its width. With room for five equal characters, "ab cd
        // ef" becomes "ab " and "cd ef", since "ab cd " needs six.
        if (!line.empty() && !fits(line + piece)) {
            lines.push_back(line);
            line.clear();
        }
        line += piece;
        i = end;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

void PaintText(Backing &b, int x, int y, const std::string &text, const std::string &face,
               int height, std::uint32_t color, const Box &clip, int wrapWidth, int lineHeight) {
    HDC dc = static_cast<HDC>(b.Dc);
    if (!dc)
        return;
    // The saved state brings back the clip, font and colours afterwards; otherwise each call's
    // clip would narrow the next one's.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    SelectObject(dc, FontOf(face, height));
    SetBkMode(dc, TRANSPARENT);
    // COLORREF has red in its low byte, the pixels have blue there: 0x0000FF draws red, which ends
    // up as 0xFFFF0000 in the backing.
    SetTextColor(dc, COLORREF(color));
    const std::wstring w = Widen(text);
    if (wrapWidth <= 0) {
        TextOutW(dc, x, y, w.c_str(), int(w.size()));
    } else {
        int ly = y;
        for (const std::wstring &line : WrapLines(dc, w, wrapWidth)) {
            TextOutW(dc, x, ly, line.c_str(), int(line.size()));
            ly += lineHeight;
        }
    }
    RestoreDC(dc, saved);
    // GDI may batch its drawing, so it must finish before the loop below touches the pixels.
    GdiFlush();
    // GDI leaves the alpha byte of the pixels it writes at zero; the backing is opaque.
    for (int row = std::max(0, clip.Top); row < std::min(b.Height, clip.Bottom); ++row)
        for (int col = std::max(0, clip.Left); col < std::min(b.Width, clip.Right); ++col)
            b.Pixels[size_t(row) * b.Width + col] |= 0xFF000000u;
}

// Uses the same font and line breaking as PaintText, so three lines at a lineHeight of 14 give 42;
// empty text gives 0. Without a backing, a temporary DC does the measuring.
int WrappedTextHeight(Backing &b, const std::string &text, const std::string &face, int height,
                      int wrapWidth, int lineHeight) {
    HDC dc = static_cast<HDC>(b.Dc);
    HDC own = dc ? nullptr : CreateCompatibleDC(nullptr);
    HDC use = dc ? dc : own;
    HGDIOBJ old = SelectObject(use, FontOf(face, height));
    const int lines = int(WrapLines(use, Widen(text), wrapWidth).size());
    SelectObject(use, old);
    if (own)
        DeleteDC(own);
    return lines * lineHeight;
}

void Flush() {
    GdiFlush();
}

// The property holds only the DC handle and doesn't own it, so this must be called again whenever
// CreateBacking has replaced the DC. A null or empty backing removes the property, and WM_PAINT
// then copies nothing.
void SetBackingOf(Handle window, Backing *b) {
    if (b && b->Dc)
        SetPropW(H(window), L"TarvessaBacking", b->Dc);
    else
        RemovePropW(H(window), L"TarvessaBacking");
}

} // namespace w32
