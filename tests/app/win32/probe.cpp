// Looks into the running window from outside, for the tests under Wine:
//   sc-probe focus         the focused control's identifier (100 + its place in the table)
//   sc-probe text ID       the control's text, bytes as they are
//   sc-probe selection ID  the selection of an edit control as "start end"
//   sc-probe enabled       1 when the window takes input, 0 while it is disabled
//   sc-probe state         "maximized", "minimized" or "normal", then "visible" or "hidden"
//   sc-probe place         the window's frame and client area on the screen
//   sc-probe rect ID       a control's place and size in the window's client area
//   sc-probe box CAPTION   the text of the message box of that caption (needs no window)
//   sc-probe send ID MESSAGE WPARAM LPARAM   a message without pointers; prints the result
//   sc-probe clip TEXT     puts TEXT on the clipboard as 8-bit text and stays until ended
//   sc-probe clipfile PATH the same with the content of the file, for a text longer than a
//                          command line may be
//   sc-probe hold PATH     holds the file open without sharing until the probe is ended
//   sc-probe start SHOW PROGRAM   starts the program with that show request, as a shortcut
//                                 set to it would (7: minimised and inactive), and waits for it;
//                                 exits with its exit code
//   sc-probe active        1 when the window is the foreground window, else 0
//   sc-probe name ID       the control's name as Windows' accessibility layer gives it to a
//                          screen reader; "(none)" when it has none
//   sc-probe before ID     the window right before the control in the window order: its
//                          identifier and its text
//   sc-probe send form ... the same, to the window itself
//   sc-probe notify ID CODE   posts the window the notification CODE from that control, as
//                             the system sends it (for example EN_ERRSPACE, 0x0500)
// The window is found by its class. Exit code 1 when there is none.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>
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

// MinGW's static IID_IAccessible may resolve badly; this is its value.
const IID AccessibleIid = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The name that a screen reader hears for the window; nothing when it has none.
bool AccessibleName(HWND hwnd, std::string& name) {
    struct Com {
        Com() { CoInitialize(nullptr); }
        ~Com() { CoUninitialize(); }
    } com;
    IAccessible* raw = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), AccessibleIid,
                                          reinterpret_cast<void**>(&raw))) ||
        !raw)
        return false;
    const std::unique_ptr<IAccessible, void (*)(IAccessible*)> accessible(
        raw, [](IAccessible* a) { a->Release(); });
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR got = nullptr;
    const HRESULT result = accessible->get_accName(self, &got);
    const std::unique_ptr<OLECHAR, void (*)(BSTR)> text(got, [](BSTR b) { SysFreeString(b); });
    if (result != S_OK || !text)
        return false;
    const int size = WideCharToMultiByte(CP_ACP, 0, text.get(), -1, nullptr, 0, nullptr, nullptr);
    name.assign(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.get(), -1, name.data(), size, nullptr, nullptr);
    name.resize(name.size() - 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc > 2 && std::strcmp(argv[1], "box") == 0) {
        // The message box's text is its static control 0xFFFF.
        HWND box = FindWindowA("#32770", argv[2]);
        if (!box)
            return 1;
        const std::string text = TextOf(GetDlgItem(box, 0xFFFF));
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "hold") == 0) {
        HANDLE file = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        std::printf("holding\n");
        std::fflush(stdout);
        Sleep(INFINITE);
    }
    if (argc > 2 && (std::strcmp(argv[1], "clip") == 0 || std::strcmp(argv[1], "clipfile") == 0)) {
        std::string text = argv[2];
        if (std::strcmp(argv[1], "clipfile") == 0) {
            const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(argv[2], "rb"),
                                                             &std::fclose);
            if (!file)
                return 1;
            text.clear();
            char buffer[4096];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
                text.append(buffer, got);
        }
        const std::size_t size = text.size() + 1;
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!data || !OpenClipboard(nullptr))
            return 1;
        std::memcpy(GlobalLock(data), text.c_str(), size);
        GlobalUnlock(data);
        EmptyClipboard();
        const bool put = SetClipboardData(CF_TEXT, data) != nullptr;
        CloseClipboard();
        if (!put)
            return 1;
        std::printf("on the clipboard\n");
        std::fflush(stdout);
        Sleep(INFINITE);
    }
    if (argc > 3 && std::strcmp(argv[1], "start") == 0) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(std::atoi(argv[2]));
        PROCESS_INFORMATION pi{};
        std::string command = std::string("\"") + argv[3] + "\"";
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi))
            return 125;
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 125;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return static_cast<int>(code);
    }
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
        // From the result: pointers would point into this process, not the window's.
        const auto both =
            static_cast<DWORD>(SendMessageA(ControlOf(form, argv[2]), EM_GETSEL, 0, 0));
        std::printf("%u %u\n", LOWORD(both), HIWORD(both));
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
    } else if (what == "rect" && argc > 2) {
        HWND control = ControlOf(form, argv[2]);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else if (what == "notify" && argc > 3) {
        // Posted: the window may answer with a modal box, which would hold a sent message.
        HWND control = ControlOf(form, argv[2]);
        const auto code = static_cast<WORD>(std::strtoul(argv[3], nullptr, 0));
        if (!control || !PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                                      reinterpret_cast<LPARAM>(control)))
            return 1;
    } else if (what == "name" && argc > 2) {
        std::string name;
        if (!AccessibleName(ControlOf(form, argv[2]), name))
            name = "(none)";
        std::fwrite(name.data(), 1, name.size(), stdout);
    } else if (what == "before" && argc > 2) {
        HWND before = GetWindow(ControlOf(form, argv[2]), GW_HWNDPREV);
        std::printf("%d ", before ? GetDlgCtrlID(before) : 0);
        const std::string text = before ? TextOf(before) : std::string();
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else if (what == "active") {
        std::printf("%d\n", GetForegroundWindow() == form ? 1 : 0);
    } else if (what == "send" && argc > 5) {
        // A message without pointers, for looking at a control by hand.
        HWND to = std::strcmp(argv[2], "form") == 0 ? form : ControlOf(form, argv[2]);
        const LRESULT result =
            SendMessageA(to, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                         static_cast<WPARAM>(std::strtoll(argv[4], nullptr, 0)),
                         static_cast<LPARAM>(std::strtoll(argv[5], nullptr, 0)));
        std::printf("%lld\n", static_cast<long long>(result));
    } else {
        return 1;
    }
    return 0;
}
