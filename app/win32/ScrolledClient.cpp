#include "ScrolledClient.h"

#include "FormRules.h"
#include "NativeClass.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const char* const FontFace = "MS Sans Serif";
constexpr int DroppedListRows = 8;

// A scroll bar's size as the system draws it in the window, at the window's own density; the
// call for it is missing before Windows 10.
int barSize(HWND window, int index) {
    using ForDpiFn = int(WINAPI*)(int, UINT);
    auto forDpi = reinterpret_cast<ForDpiFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    return forDpi ? forDpi(index, static_cast<UINT>(DpiOf(window))) : GetSystemMetrics(index);
}

} // namespace

// The per-window calls are looked up at run time: they are missing before Windows 10.
int DpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto forWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (hwnd && forWindow)
        if (const UINT dpi = forWindow(hwnd))
            return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

RECT FrameForClient(int width, int height, DWORD style, int dpi) {
    RECT rect{0, 0, width, height};
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
    if (!(adjustForDpi && adjustForDpi(&rect, style, FALSE, 0, static_cast<UINT>(dpi))))
        AdjustWindowRectEx(&rect, style, FALSE, 0);
    return rect;
}

ScrolledClient::ScrolledClient(HWND window, HINSTANCE instance, int dpi)
    : window_(window), instance_(instance), dpi_(dpi) {
    makeFont();
}

HWND ScrolledClient::Add(const ControlSpec& spec, int id, const FontDC& dc) {
    const NativeClass native = NativeClassOf(spec.kind);
    // Made at its place and in its font at once: moving it afterwards costs as much again.
    const Rect r = placeOf(spec, dc);
    HWND hwnd = Check(
        CreateWindowExA(native.exStyle, native.name, spec.text, native.style, r.left - scrollX_,
                        r.top - scrollY_, r.width, windowHeightOf(spec, r), window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr),
        spec.name);
    placed_.push_back({&spec, hwnd, r});
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    switch (spec.kind) {
    case ControlKind::Memo:
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
        // No length limit of the control's own.
        SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
        break;
    case ControlKind::ComboBox:
        for (const char* item : spec.items)
            if (item)
                SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(hwnd, CB_LIMITTEXT, 0, 0);
        SetWindowTextA(hwnd, spec.text);
        fitSelector(hwnd, r.height);
        break;
    default:
        break;
    }

    return hwnd;
}

void ScrolledClient::Move(HWND hwnd, const Rect& r) const {
    SetWindowPos(hwnd, nullptr, r.left - scrollX_, r.top - scrollY_, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScrolledClient::makeFont() {
    HFONT font = CreateFontA(-Scaled(11, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FontFace);
    if (!font)
        throw std::runtime_error("Cannot create the font");
    font_.reset(font);
}

Rect ScrolledClient::placeOf(const ControlSpec& spec, const FontDC& dc) const {
    const Rect r = Scaled(spec.rect, dpi_);
    if (spec.kind != ControlKind::Label)
        return r;
    // A label's size follows its text in the font at hand.
    SIZE size{};
    const std::string_view caption = spec.text;
    GetTextExtentPoint32A(dc.get(), caption.data(), static_cast<int>(caption.size()), &size);
    return GrownLabel(r, size.cx, size.cy, Scaled(MainWindow.clientWidth, dpi_));
}

int ScrolledClient::windowHeightOf(const ControlSpec& spec, const Rect& r) const {
    // A selector's window includes the list that drops down from it.
    if (spec.kind == ControlKind::ComboBox)
        return r.height + Scaled(13, dpi_) * DroppedListRows + 2;
    return r.height;
}

void ScrolledClient::SetDpi(int dpi) {
    scrollTo(0, 0);
    dpi_ = dpi;
    makeFont();
    {
        const FontDC dc(window_, font_.get());
        for (Placed& c : placed_) {
            SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            c.rect = placeOf(*c.spec, dc);
            const Rect& r = c.rect;
            SetWindowPos(c.hwnd, nullptr, r.left - scrollX_, r.top - scrollY_, r.width,
                         windowHeightOf(*c.spec, r), SWP_NOZORDER | SWP_NOACTIVATE);
            if (c.spec->kind == ControlKind::ComboBox)
                fitSelector(c.hwnd, r.height);
        }
    }
}

void ScrolledClient::Finish() {
    std::vector<Rect> rects;
    for (const Placed& c : placed_)
        rects.push_back(c.rect);
    const Extent extent = ControlsExtent(rects);
    extentWidth_ = extent.width;
    extentHeight_ = extent.height;
    UpdateScrollBars();
    InvalidateRect(window_, nullptr, TRUE);
}

void ScrolledClient::fitSelector(HWND combo, int closedHeight) {
    SendMessageA(combo, CB_SETITEMHEIGHT, 0, Scaled(13, dpi_));
    // The closed box is as high as the table says. The system sizes it from its edit field,
    // whose height reads back with a margin on some systems: correct by what was set.
    int field = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT closed{};
        GetWindowRect(combo, &closed);
        const int off = closedHeight - (closed.bottom - closed.top);
        if (off == 0 || field + off <= 0)
            break;
        field += off;
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

void ScrolledClient::UpdateScrollBars() {
    if (updatingScroll_)
        return;
    updatingScroll_ = true;
    // Which bars are needed is decided on the client area as it is without any: a bar shown
    // narrows the area, and would otherwise keep itself, and the other one, once the window is
    // grown back to the controls' extent.
    const int barWidth = barSize(window_, SM_CXVSCROLL);
    const int barHeight = barSize(window_, SM_CYHSCROLL);
    const LONG style = GetWindowLongA(window_, GWL_STYLE);
    RECT client{};
    GetClientRect(window_, &client);
    int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    bool horizontal = extentWidth_ > width;
    bool vertical = extentHeight_ > height;
    // Showing one bar narrows the client area, which may call for the other.
    vertical = vertical || (horizontal && extentHeight_ > height - barHeight);
    horizontal = horizontal || (vertical && extentWidth_ > width - barWidth);
    if (vertical)
        width -= barWidth;
    if (horizontal)
        height -= barHeight;
    scrollTo(ClampedScroll(scrollX_, extentWidth_, width),
             ClampedScroll(scrollY_, extentHeight_, height));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = extentWidth_ - 1;
    si.nPage = static_cast<UINT>(std::max(width, 0));
    si.nPos = scrollX_;
    SetScrollInfo(window_, SB_HORZ, &si, TRUE);
    si.nMax = extentHeight_ - 1;
    si.nPage = static_cast<UINT>(std::max(height, 0));
    si.nPos = scrollY_;
    SetScrollInfo(window_, SB_VERT, &si, TRUE);
    updatingScroll_ = false;
}

void ScrolledClient::scrollTo(int x, int y) {
    const int dx = scrollX_ - x;
    const int dy = scrollY_ - y;
    if (dx == 0 && dy == 0)
        return;
    scrollX_ = x;
    scrollY_ = y;
    // The controls keep their places in the scrolled area; only the view moves.
    ScrollWindowEx(window_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(window_, SB_HORZ, scrollX_, TRUE);
    SetScrollPos(window_, SB_VERT, scrollY_, TRUE);
}

void ScrolledClient::ScrollBy(int bar, WPARAM request) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &si);
    const int line = Scaled(8, dpi_);
    const int page = static_cast<int>(si.nPage);
    int position = si.nPos;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = si.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = si.nMax;
        break;
    default:
        return;
    }
    position = ClampedScroll(position, si.nMax + 1, page);
    if (bar == SB_HORZ)
        scrollTo(position, scrollY_);
    else
        scrollTo(scrollX_, position);
}
