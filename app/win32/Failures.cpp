#include "Failures.h"

#include "FailureText.h"
#include "FontDC.h"
#include "FormRules.h"

namespace {

// The failure text as far as the box shows it whole on the window's screen.
std::string boxText(HWND window, const std::string& text) {
    // Half the work area of the window's screen, in the message font, laid out as the box lays
    // out its text: a long name with no break in it is not wrapped, and would run off the screen
    // with the OK button.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return FittedFailureText(text, MessageBoxTextLimit, Charset::Ansi);
    const FontHandle font(CreateFontIndirectA(&metrics.lfMessageFont));
    const FontDC dc(window, font.get());
    const LONG width = (monitor.rcWork.right - monitor.rcWork.left) / 2;
    const LONG height = (monitor.rcWork.bottom - monitor.rcWork.top) / 2;
    return FittedFailureText(
        text, MessageBoxTextLimit, Charset::Ansi, [&](const std::string& shown) {
            RECT needed{0, 0, width, 0};
            DrawTextA(dc.get(), shown.data(), static_cast<int>(shown.size()), &needed,
                      DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            return needed.right <= width && needed.bottom <= height;
        });
}

} // namespace

void ShowCommandFailure(HWND window, const std::string& title, const std::string& message) {
    ReleaseCapture();
    std::string text;
    try {
        text = boxText(window, WithFullStop(message));
    } catch (...) {
        text = "Out of memory.";
    }
    // Owned by the window, which takes no input until OK.
    MessageBoxA(window, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}
