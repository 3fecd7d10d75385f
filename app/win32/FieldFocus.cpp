/*
 * Adds two things to a control's default handling: it records the control in the window's shared
 * lastFocus_ when the focus arrives, and it selects a one-line field's text when the focus came
 * from inside the window without a mouse press.
 */
#include "FieldFocus.h"

#include <utility>

FieldFocus::FieldFocus(HWND control, FocusKind kind, HWND window, HWND& lastFocus,
                       FailureBox failureBox)
    : Subclass(control, std::move(failureBox)), kind_(kind), window_(window),
      lastFocus_(lastFocus) {}

LRESULT FieldFocus::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // The default handling takes the focus within this call, so WM_SETFOCUS arrives nested and
        // finds the flag set.
        mousePress_ = true;
        const LRESULT result = Default(message, wParam, lParam);
        mousePress_ = false;
        return result;
    }
    case WM_SETFOCUS: {
        lastFocus_ = Hwnd();
        const LRESULT result = Default(message, wParam, lParam);
        HWND from = reinterpret_cast<HWND>(wParam);
        const bool fromWindow = from && (from == window_ || IsChild(window_, from));
        const bool selects = kind_ == FocusKind::Edit || kind_ == FocusKind::Pad;
        if (selects && !mousePress_ && fromWindow)
            SendMessageA(Hwnd(), EM_SETSEL, 0, -1);
        return result;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}
