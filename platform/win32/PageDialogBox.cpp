#include "PageDialogBox.h"

#include "Win32Text.h"
#include "WindowClass.h"

#include <windows.h>

#include <algorithm>

namespace pagebox {

namespace {

const wchar_t kClass[] = L"TarvessaPageDialog";
constexpr int kChoiceId = 100;
constexpr int kEntryId = 101;
constexpr int kMargin = 12, kGap = 10, kTextWidth = 380;
constexpr int kButtonWidth = 88, kButtonHeight = 26, kEntryHeight = 24, kChoiceHeight = 22;

struct TState {
    const TBoxText *Text = nullptr;
    bool Done = false;
    bool Accepted = false;
    HWND Entry = nullptr;
    HWND Choice = nullptr;
    std::string EntryText;
    bool Chosen = false;
};

std::string WindowText(HWND window) {
    // The length leaves out the terminator, which GetWindowTextW also writes: 5 characters need a
    // buffer of 6, cut back to 5 afterwards.
    const int n = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    GetWindowTextW(window, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return Narrow(text);
}

// The first answer counts and later ones are ignored. The field and the check box are read here,
// while their windows still exist, on a refusal as well as on acceptance. Setting Done is what
// ends the loop in Ask.
void Answer(HWND box, TState *s, bool accepted) {
    if (s->Done)
        return;
    s->Accepted = accepted;
    if (s->Entry)
        s->EntryText = WindowText(s->Entry);
    if (s->Choice)
        s->Chosen = SendMessageW(s->Choice, BM_GETCHECK, 0, 0) == BST_CHECKED;
    s->Done = true;
    (void)box;
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *s = reinterpret_cast<TState *>(GetWindowLongPtrW(box, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            box, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (s && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
            HIWORD(wParam) == BN_CLICKED) {
            Answer(box, s, LOWORD(wParam) == IDOK);
            return 0;
        }
        break;
    case DM_GETDEFID:
        // Dialog processing asks which button Enter presses.
        if (s)
            return MAKELRESULT(s->Text->CancelIsDefault && !s->Text->Cancel.empty() ? IDCANCEL
                                                                                    : IDOK,
                               DC_HASDEFID);
        break;
    case WM_CLOSE:
        if (s)
            Answer(box, s, false);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

bool Register() {
    static const bool registered = [] {
        WNDCLASSEXW wc = ProgramWindowClass(kClass, BoxProc);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

HFONT MessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return CreateFontIndirectW(&metrics.lfMessageFont);
    return nullptr;
}

HWND Child(HWND box, const wchar_t *cls, const std::string &text, DWORD style, int id, int x, int y,
           int w, int h, HFONT font) {
    HWND child = CreateWindowExW(std::wstring_view(cls) == L"EDIT" ? WS_EX_CLIENTEDGE : 0, cls,
                                 Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                 box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (child && font)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

// Measures only: DT_CALCRECT draws nothing and sets r.bottom to the wrapped height. The flags
// mirror the label's SS_NOPREFIX and SS_EDITCONTROL styles, so that both break lines alike. Empty
// text still gets 16 pixels.
int TextHeight(HFONT font, const std::wstring &text, int width) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max<int>(r.bottom, 16);
}

} // namespace

TBoxAnswer Ask(void *ownerWindow, const TBoxText &text) {
    TBoxAnswer answer;
    if (!Register())
        return answer;
    HWND owner = ownerWindow ? GetAncestor(static_cast<HWND>(ownerWindow), GA_ROOT) : nullptr;
    HFONT font = MessageFont();

    const int textHeight = TextHeight(font, Widen(text.Text), kTextWidth);
    int clientHeight = kMargin + textHeight + kGap;
    if (text.Entry)
        clientHeight += kEntryHeight + kGap;
    if (!text.Choice.empty())
        clientHeight += kChoiceHeight + kGap;
    clientHeight += kButtonHeight + kMargin;
    const int clientWidth = kMargin * 2 + kTextWidth;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    // Centred on the owner, or on the work area without one; always on the work area.
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT over = area;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &over);
    int x = over.left + ((over.right - over.left) - w) / 2;
    int y = over.top + ((over.bottom - over.top) - h) / 2;
    x = std::clamp<int>(x, area.left, std::max<int>(area.left, area.right - w));
    y = std::clamp<int>(y, area.top, std::max<int>(area.top, area.bottom - h));

    TState state;
    state.Text = &text;
    HWND box = CreateWindowExW(exStyle, kClass, Widen(text.Title).c_str(), style, x, y, w, h, owner,
                               nullptr, GetModuleHandleW(nullptr), &state);
    if (!box) {
        if (font)
            DeleteObject(font);
        return answer;
    }

    int top = kMargin;
    Child(box, L"STATIC", text.Text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1, kMargin, top,
          kTextWidth, textHeight, font);
    top += textHeight + kGap;
    if (text.Entry) {
        state.Entry = Child(box, L"EDIT", text.EntryText, WS_TABSTOP | ES_AUTOHSCROLL, kEntryId,
                            kMargin, top, kTextWidth, kEntryHeight, font);
        top += kEntryHeight + kGap;
    }
    if (!text.Choice.empty()) {
        state.Choice = Child(box, L"BUTTON", text.Choice, WS_TABSTOP | BS_AUTOCHECKBOX, kChoiceId,
                             kMargin, top, kTextWidth, kChoiceHeight, font);
        top += kChoiceHeight + kGap;
    }
    const bool two = !text.Cancel.empty();
    const bool cancelDefault = two && text.CancelIsDefault;
    int left = clientWidth - kMargin - kButtonWidth * (two ? 2 : 1) - (two ? kGap : 0);
    HWND accept = Child(box, L"BUTTON", text.Accept,
                        WS_TABSTOP | (cancelDefault ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON), IDOK, left,
                        top, kButtonWidth, kButtonHeight, font);
    HWND cancel = nullptr;
    if (two)
        cancel = Child(box, L"BUTTON", text.Cancel,
                       WS_TABSTOP | (cancelDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), IDCANCEL,
                       left + kButtonWidth + kGap, top, kButtonWidth, kButtonHeight, font);

    // Modal to the window that shows the page: it takes no input while the box is up.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    if (state.Entry) {
        SetFocus(state.Entry);
        SendMessageW(state.Entry, EM_SETSEL, 0, -1);
    } else {
        SetFocus(cancelDefault ? cancel : accept);
    }

    MSG m;
    while (!state.Done) {
        const BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the box goes unanswered, and the loop that waits for the
            // quit request still gets it.
            if (got == 0)
                PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (!IsDialogMessageW(box, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // The owner is enabled again before the box goes, so that it, not another program's
    // window, becomes the active one.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(box);
    if (owner)
        SetForegroundWindow(owner);
    if (font)
        DeleteObject(font);

    answer.Accepted = state.Done && state.Accepted;
    answer.EntryText = state.EntryText;
    answer.Choice = state.Chosen;
    return answer;
}

} // namespace pagebox
