// The floors for the Windows program's start-up: a bare window of the same place and client
// size, with nothing in it, that closes like the program. Built three ways:
//   plain;
//   SC_COMMON_CONTROLS: with the program's manifest and common controls version 6 loaded, as
//   the program must;
//   SC_NATIVE_CONTROLS as well: with the table's controls, made plainly by the system at their
//   places, in the program's font, with their items, and none of the program's own work.
#include <windows.h>

#ifdef SC_COMMON_CONTROLS
#include <commctrl.h>
#endif
#ifdef SC_NATIVE_CONTROLS
#include "NativeClass.h"
#endif

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

#ifdef SC_NATIVE_CONTROLS
void MakeControls(HWND window, HINSTANCE instance) {
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    int id = 100;
    for (const ControlSpec& spec : Controls()) {
        const NativeClass native = NativeClassOf(spec.kind);
        const bool selector = spec.kind == ControlKind::ComboBox;
        const int height = selector ? spec.rect.height + 13 * 8 + 2 : spec.rect.height;
        HWND control =
            CreateWindowExA(native.exStyle, native.name, spec.text, native.style, spec.rect.left,
                            spec.rect.top, spec.rect.width, height, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (selector)
            for (const char* item : spec.items)
                if (item)
                    SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, 0, 0, 0, 0,
                    window, nullptr, instance, nullptr);
}
#endif

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
#ifdef SC_COMMON_CONTROLS
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
#endif
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "BareWindow";
    RegisterClassExA(&wc);
    RECT frame{0, 0, 684, 399};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND hwnd = CreateWindowExA(0, "BareWindow", "bare", WS_OVERLAPPEDWINDOW, 235, 106,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
#ifdef SC_NATIVE_CONTROLS
    MakeControls(hwnd, instance);
#endif
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
