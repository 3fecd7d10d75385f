#include "FailureText.h"
#include "ThrowSite.h"
#include "Title.h"
#include "Unit1.h"

#include <commctrl.h>
#include <windows.h>

#include <memory>
#include <string>

namespace {

std::string ModulePath(HMODULE module) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lower case in the system's ANSI code page, as the rest of the text is.
std::string CharLowerAfterFirst(std::string_view name) {
    std::string lowered(name);
    if (lowered.size() > 1)
        CharLowerBuffA(lowered.data() + 1, static_cast<DWORD>(lowered.size() - 1));
    return lowered;
}

// The "Application Error" box for a failure before the event loop runs. The code address is
// counted from the start of the module whose code raised it, where the throw was seen.
int ReportStartupFailure() noexcept {
    try {
        HMODULE module = GetModuleHandleA(nullptr);
        std::uintptr_t offset = 0;
        if (const void* site = LastThrowSite()) {
            HMODULE owner = nullptr;
            if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCSTR>(site), &owner)) {
                module = owner;
                offset = reinterpret_cast<std::uintptr_t>(site) -
                         reinterpret_cast<std::uintptr_t>(owner);
            }
        }
        const std::string text =
            StartupFailureText(CurrentFailureTypeName(), FileNameOf(ModulePath(module)), offset,
                               CurrentFailureMessage());
        MessageBoxA(nullptr, text.c_str(), "Application Error",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        MessageBoxA(nullptr, "Out of memory.", "Application Error",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
    return 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    std::unique_ptr<TForm1> form;
    try {
        const std::string title = TitleFromPath(ModulePath(nullptr), "\\/", CharLowerAfterFirst);
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&classes);
        form = std::make_unique<TForm1>(instance, title);
    } catch (...) {
        form.reset();
        return ReportStartupFailure();
    }
    form->Show(showCommand);

    MSG msg{};
    BOOL got;
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        if (form->PreTranslateMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got < 0 ? 1 : static_cast<int>(msg.wParam);
}
