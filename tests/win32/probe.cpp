// Looks into the running window from outside, for the tests under Wine:
//   sc-probe focus         the focused control's identifier (100 + its place in the table)
//   sc-probe text ID       the control's text, bytes as they are
//   sc-probe selection ID  the selection of an edit control as "start end"
//   sc-probe enabled       1 when the window takes input, 0 while it is disabled
//   sc-probe state         "maximized", "minimized" or "normal", then "visible" or "hidden"
//   sc-probe place         the window's frame and client area on the screen
// The window is found by its class. Exit code 1 when there is none.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

HWND ControlOf(HWND form, const char* id) {
    return GetDlgItem(form, std::atoi(id));
}

std::string TextOf(HWND hwnd) {
    // WM_GETTEXT crosses processes where GetWindowText does not.
    const LRESULT length = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    HWND form = FindWindowA("TForm1", nullptr);
    if (!form || argc < 2)
        return 1;
    const std::string what = argv[1];
    if (what == "focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info))
            return 1;
        HWND focus = info.hwndFocus;
        // A selector's edit box stands for the selector.
        while (focus && GetParent(focus) && GetParent(focus) != form)
            focus = GetParent(focus);
        std::printf("%d\n", focus ? GetDlgCtrlID(focus) : 0);
    } else if (what == "text" && argc > 2) {
        const std::string text = TextOf(ControlOf(form, argv[2]));
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (what == "selection" && argc > 2) {
        DWORD start = 0, end = 0;
        SendMessageA(ControlOf(form, argv[2]), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        std::printf("%lu %lu\n", start, end);
    } else if (what == "enabled") {
        std::printf("%d\n", IsWindowEnabled(form) ? 1 : 0);
    } else if (what == "state") {
        std::printf("%s %s\n",
                    IsZoomed(form)   ? "maximized"
                    : IsIconic(form) ? "minimized"
                                     : "normal",
                    IsWindowVisible(form) ? "visible" : "hidden");
    } else if (what == "place") {
        RECT frame{}, client{};
        GetWindowRect(form, &frame);
        GetClientRect(form, &client);
        POINT origin{0, 0};
        ClientToScreen(form, &origin);
        std::printf("frame %ld %ld %ld %ld client %ld %ld %ld %ld\n", frame.left, frame.top,
                    frame.right - frame.left, frame.bottom - frame.top, origin.x, origin.y,
                    client.right, client.bottom);
    } else {
        return 1;
    }
    return 0;
}
