#include "Failures.h"

#include "FailureLines.h"
#include "FailureText.h"
#include "FontDC.h"
#include "FormRules.h"

#include <algorithm>
#include <string_view>

namespace {

// The failure text laid out for the box in its font, on lines within half the work area of the
// window's screen: the box breaks lines after blanks only, so a long name with no blank in it
// would run off the screen with the OK button; it is broken here instead. The box keeps within
// half the work area's height; Wine makes the box room for lines twice as high as it draws
// them, so they are counted so, and it stays on the screen there too.
std::string boxText(HWND window, const std::string& text) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    FailureBoxRoom room;
    room.maxBytes = MessageBoxTextLimit;
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        room.lines = MessageBoxTextLimit;
        room.fitsLine = [](std::string_view) { return true; };
        return FailureLines(text, Charset::Ansi, room);
    }
    const FontHandle font(CreateFontIndirectA(&metrics.lfMessageFont));
    const FontDC dc(window, font.get());
    TEXTMETRICA textMetrics{};
    GetTextMetricsA(dc.get(), &textMetrics);
    const LONG width = (monitor.rcWork.right - monitor.rcWork.left) / 2;
    const LONG height = (monitor.rcWork.bottom - monitor.rcWork.top) / 2;
    room.lines = static_cast<std::size_t>(
        std::max<LONG>(height / (2 * std::max<LONG>(textMetrics.tmHeight, 1)), 1));
    room.fitsLine = [&](std::string_view line) {
        SIZE size{};
        return GetTextExtentPoint32A(dc.get(), line.data(), static_cast<int>(line.size()), &size) &&
               size.cx <= width;
    };
    return FailureLines(text, Charset::Ansi, room);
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
