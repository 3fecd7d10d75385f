#pragma once

#include "KeyRules.h"
#include "Subclass.h"

#include <windows.h>

// A control that takes the focus. It tells the window where the focus went, for when the
// window is active again, and a one-line field selects its whole text when the focus comes
// from another control of the window, but not when a mouse press brings it: the press puts
// the caret where it was pressed.
class FieldFocus : public Subclass {
public:
    FieldFocus(HWND control, FocusKind kind, HWND window, HWND& lastFocus, FailureBox failureBox);

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    FocusKind kind_;
    HWND window_;
    HWND& lastFocus_;
    bool mousePress_ = false;
};
