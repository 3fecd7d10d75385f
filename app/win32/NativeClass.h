#pragma once

#include "ControlTable.h"

#include <windows.h>

#include <stdexcept>
#include <string>

// The system's window class and styles that stand for a kind of control of the table.
struct NativeClass {
    const char* name;
    DWORD style;
    DWORD exStyle;
};

inline NativeClass NativeClassOf(ControlKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::Memo:
        // Wraps at its width, no scroll bars; the view follows the caret.
        return {"EDIT", child | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                WS_EX_CLIENTEDGE};
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
        return {"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::ComboBox:
        return {"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::Button:
        return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::Label:
        break;
    }
    return {"STATIC", child | SS_LEFT | SS_NOPREFIX, 0};
}

// A window that the system made; throws naming `what` when it refused.
inline HWND Check(HWND hwnd, const char* what) {
    if (!hwnd)
        throw std::runtime_error(std::string("Cannot create ") + what);
    return hwnd;
}
