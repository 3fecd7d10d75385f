/*
 * Builds the form, shows it and pumps messages until WM_QUIT; an exception while building ends the
 * program with the startup failure's code.
 */
#include "Startup.h"
#include "Title.h"
#include "Unit1.h"

#include <commctrl.h>
#include <windows.h>

#include <memory>
#include <string>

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
        // A key taken here skips TranslateMessage, so it yields no WM_CHAR.
        if (form->PreTranslateMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // GetMessageA gives -1 on failure and 0 for WM_QUIT, whose wParam is the exit code.
    return got < 0 ? 1 : static_cast<int>(msg.wParam);
}
