#pragma once

#include <windows.h>

#include <functional>
#include <string>

// An object that sees a control's messages before the control does, through the system's
// subclassing (comctl32's SetWindowSubclass): several can stack on one control, each with its
// own state. Whatever its rule raises is caught here and shown by the window's failure box.
class Subclass {
public:
    using FailureBox = std::function<void(const std::string& message)>;

    // Throws when the system refuses the subclass.
    Subclass(HWND hwnd, FailureBox failureBox);
    virtual ~Subclass();
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    HWND Hwnd() const { return hwnd_; }

protected:
    // One message; the control's own handling is Default.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR self);

    HWND hwnd_;
    FailureBox failureBox_;
};
