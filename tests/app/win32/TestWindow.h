#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

// A shown top-level window of a plain class of its own, for the window's objects to work in,
// destroyed with the test.
class TestWindow {
public:
    TestWindow(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&classes);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ScTestWindow";
        RegisterClassExA(&wc); // fails harmlessly once registered
        hwnd_ = CreateWindowExA(0, "ScTestWindow", "test", style, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        if (hwnd_)
            ShowWindow(hwnd_, SW_SHOWNORMAL);
    }
    ~TestWindow() {
        if (hwnd_)
            DestroyWindow(hwnd_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND get() const { return hwnd_; }

    // A child of the window's class for the kind, at (x, y).
    HWND Child(const char* className, DWORD style, int id, int x = 0, int y = 0) const {
        return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, 60, 22, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    }

private:
    HWND hwnd_ = nullptr;
};

// What the objects' failure box was given; a test expects it empty.
struct ShownFailures {
    std::vector<std::string> messages;
    auto Box() {
        return [this](const std::string& message) { messages.push_back(message); };
    }
};

inline std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The selection of an edit control, as from and to.
inline std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}
