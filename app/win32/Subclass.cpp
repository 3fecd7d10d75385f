/*
 * Routes a control's messages through proc to the object's Handle, from construction until the
 * object or the control is destroyed, whichever comes first.
 */
#include "Subclass.h"

#include "FailureText.h"

#include <commctrl.h>

#include <stdexcept>
#include <utility>

Subclass::Subclass(HWND hwnd, FailureBox failureBox)
    : hwnd_(hwnd), failureBox_(std::move(failureBox)) {
    // The object's address is both id and data: the id keeps objects sharing proc on one control
    // apart, the data leads proc back to the object.
    if (!SetWindowSubclass(hwnd_, proc, reinterpret_cast<UINT_PTR>(this),
                           reinterpret_cast<DWORD_PTR>(this)))
        throw std::runtime_error("Cannot watch a control");
}

Subclass::~Subclass() {
    if (hwnd_)
        RemoveWindowSubclass(hwnd_, proc, reinterpret_cast<UINT_PTR>(this));
}

LRESULT Subclass::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Subclass::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR self) {
    auto* sub = reinterpret_cast<Subclass*>(self);
    if (message == WM_NCDESTROY) {
        // The control goes; the object may outlive it.
        RemoveWindowSubclass(hwnd, proc, id);
        sub->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    // Stays 0 when Handle throws, as the exception must not unwind into the system's code that
    // called proc.
    LRESULT result = 0;
    RunShowingFailure([&] { result = sub->Handle(message, wParam, lParam); }, sub->failureBox_);
    return result;
}
