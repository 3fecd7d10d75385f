#include "Unit1.h"

#include "ControlTable.h"
#include "EditTextAreaWin32.h"
#include "FailureText.h"
#include "FormRules.h"
#include "LineBreaks.h"
#include "NativeClass.h"
#include "PadRules.h"
#include "SaveScenario.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "Title.h"

#include <commctrl.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

const char* const FormClassName = "TForm1";
const char* const SubclassProperty = "ScenarioComposer.Subclass";
const char* const FontFace = "MS Sans Serif";
constexpr int FirstControlId = 100; // clear of IDOK and IDCANCEL
constexpr int ArrowsId = FirstControlId - 1;
constexpr int DroppedListRows = 8;

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::string DecimalSeparator() {
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0)
        return ".";
    return separator;
}

// The density of the window, or of the system before the window exists. Looked up at run
// time: the per-window calls are missing before Windows 10.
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

// Counts a span during which the program itself edits a text control and checks the result.
class Counted {
public:
    explicit Counted(int& count) : count_(count) { ++count_; }
    ~Counted() { --count_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    int& count_;
};

// The clipboard's 8-bit text with every line break as CR LF; nothing when it holds no text.
std::optional<std::string> ClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return std::nullopt;
    // Closed and unlocked on every way out, a failure included: an open clipboard blocks every
    // other program's copy and paste.
    struct Closer {
        ~Closer() { CloseClipboard(); }
    } closer;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* locked = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!locked)
        return std::nullopt;
    struct Unlocker {
        HANDLE data;
        ~Unlocker() { GlobalUnlock(data); }
    } unlocker{data};
    return WithCrLfBreaks(locked, Charset::Ansi);
}

HWND Check(HWND hwnd, const char* what) {
    if (!hwnd)
        throw std::runtime_error(std::string("Cannot create ") + what);
    return hwnd;
}

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

} // namespace

// A control whose messages the window sees first.
struct TForm1::Subclass {
    TForm1* form;
    HWND hwnd;
    FocusKind kind;
    WNDPROC original;
    bool mousePress = false;
};

TForm1::TForm1(HINSTANCE instance, std::string title)
    : instance_(instance), title_(std::move(title)) {
    Form1 = this;
    try {
        build();
    } catch (...) {
        Form1 = nullptr;
        if (hwnd_)
            DestroyWindow(hwnd_);
        throw;
    }
}

TForm1::~TForm1() {
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::build() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconA(instance_, "MAINICON");
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = FormClassName;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("Cannot register the window class");

    // The frame's place and the client area of the table, at the density of the screen.
    dpi_ = DpiOf(nullptr);
    const RECT frame = FrameForClient(Scaled(MainWindow.clientWidth, dpi_),
                                      Scaled(MainWindow.clientHeight, dpi_), FormStyle, dpi_);
    const std::string caption = WindowCaption(title_);
    hwnd_ = Check(CreateWindowExA(0, FormClassName, caption.c_str(), FormStyle,
                                  Scaled(MainWindow.frame.left, dpi_),
                                  Scaled(MainWindow.frame.top, dpi_), frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance_, this),
                  "the window");

    makeFont();
    {
        const FontDC dc(hwnd_, font_.get());
        // Each label comes right before the control that it names, as in a dialog template:
        // Windows' accessibility layer names an edit or a selector by the static before it
        // in the window order. The tab order is the program's own and does not follow it.
        std::vector<bool> made(Controls().size());
        const auto make = [&](const ControlSpec& spec) {
            const auto index = static_cast<std::size_t>(&spec - Controls().data());
            if (!made[index])
                create(spec, FirstControlId + static_cast<int>(index), dc);
            made[index] = true;
        };
        for (const ControlSpec* spec : TabOrder()) {
            if (const ControlSpec* label = LabelOf(*spec))
                make(*label);
            make(*spec);
        }
        for (const ControlSpec& spec : Controls())
            make(spec);
    }
    SpinEdit1Arrows =
        Check(CreateWindowExA(0, UPDOWN_CLASSA, "",
                              WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 0, 0,
                              hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ArrowsId)),
                              instance_, nullptr),
              "the pad field's arrows");
    // Kept mid-range so that both arrows always report; the field's rules do the stepping.
    SendMessageA(SpinEdit1Arrows, UDM_SETRANGE32, 0, 10);
    SendMessageA(SpinEdit1Arrows, UDM_SETPOS32, 0, 5);

#ifdef SC_FAIL_AT_START
    // Test builds only: a failure while the window is being built.
    throw std::runtime_error("The window could not be built");
#endif
    area_ = std::make_unique<EditTextArea>(Memo1);
    text_ = std::make_unique<ScenarioText>(*area_);

    // A window on another screen than the system's may have another density.
    const int windowDpi = DpiOf(hwnd_);
    if (windowDpi != dpi_)
        setDpi(windowDpi);
    else
        finishLayout();
    lastFocus_ = Memo1;
}

HWND TForm1::create(const ControlSpec& spec, int id, const FontDC& dc) {
    const NativeClass native = NativeClassOf(spec.kind);
    // Made at its place and in its font at once: moving it afterwards costs as much again.
    const Rect r = placeOf(spec, dc);
    HWND hwnd = Check(
        CreateWindowExA(native.exStyle, native.name, spec.text, native.style, r.left - scrollX_,
                        r.top - scrollY_, r.width, windowHeightOf(spec, r), hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr),
        spec.name);
    controls_.push_back({&spec, hwnd, r});
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    switch (spec.kind) {
    case ControlKind::Memo:
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
        // No length limit of the control's own.
        SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
        subclass(hwnd, FocusKindOf(spec.kind));
        break;
    case ControlKind::Button:
        subclass(hwnd, FocusKind::Button);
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

    const std::string_view name = spec.name;
    HWND* const members[] = {&Memo1,   &Button1, &Edit1,     &Button2,   &Edit2,    &Button3,
                             &Label1,  &Label4,  &ComboBox1, &SpinEdit1, &Label2,   &ComboBox2,
                             &Button4, &Button5, &Label3,    &Label5,    &Label6,   &Label7,
                             &Label8,  &Button6, &Button7,   &Label9,    &filename, &Label10,
                             &Label11, &Label12, &Label13};
    const std::vector<ControlSpec>& all = Controls();
    for (std::size_t i = 0; i < all.size() && i < std::size(members); ++i)
        if (name == all[i].name)
            *members[i] = hwnd;
    return hwnd;
}

void TForm1::subclass(HWND hwnd, FocusKind kind) {
    auto sub = std::make_unique<Subclass>(Subclass{this, hwnd, kind, nullptr});
    SetPropA(hwnd, SubclassProperty, sub.get());
    sub->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    subclasses_.push_back(std::move(sub));
}

void TForm1::makeFont() {
    HFONT font = CreateFontA(-Scaled(11, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FontFace);
    if (!font)
        throw std::runtime_error("Cannot create the font");
    font_.reset(font);
}

TForm1::FontDC::FontDC(HWND hwnd, HFONT font)
    : hwnd_(hwnd), dc_(GetDC(hwnd)), previous_(SelectObject(dc_, font)) {}

TForm1::FontDC::~FontDC() {
    SelectObject(dc_, previous_);
    ReleaseDC(hwnd_, dc_);
}

Rect TForm1::placeOf(const ControlSpec& spec, const FontDC& dc) const {
    const Rect r = Scaled(spec.rect, dpi_);
    if (spec.kind != ControlKind::Label)
        return r;
    // A label's size follows its text in the font at hand.
    SIZE size{};
    const std::string_view caption = spec.text;
    GetTextExtentPoint32A(dc.get(), caption.data(), static_cast<int>(caption.size()), &size);
    return GrownLabel(r, size.cx, size.cy, Scaled(MainWindow.clientWidth, dpi_));
}

int TForm1::windowHeightOf(const ControlSpec& spec, const Rect& r) const {
    // A selector's window includes the list that drops down from it.
    if (spec.kind == ControlKind::ComboBox)
        return r.height + Scaled(13, dpi_) * DroppedListRows + 2;
    return r.height;
}

void TForm1::layout() {
    {
        const FontDC dc(hwnd_, font_.get());
        for (Control& c : controls_) {
            SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            c.placed = placeOf(*c.spec, dc);
            const Rect& r = c.placed;
            SetWindowPos(c.hwnd, nullptr, r.left - scrollX_, r.top - scrollY_, r.width,
                         windowHeightOf(*c.spec, r), SWP_NOZORDER | SWP_NOACTIVATE);
            if (c.spec->kind == ControlKind::ComboBox)
                fitSelector(c.hwnd, r.height);
        }
    }
    finishLayout();
}

void TForm1::finishLayout() {
    if (SpinEdit1Arrows) {
        SendMessageA(SpinEdit1Arrows, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        // The arrows take their place at the right end of the box, inside its width, as wide
        // as a scroll bar at this density.
        SendMessageA(SpinEdit1Arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(SpinEdit1), 0);
        const Rect pad = Scaled(::Control("SpinEdit1").rect, dpi_);
        const int arrows = Scaled(GetSystemMetrics(SM_CXVSCROLL) * 96 / DpiOf(nullptr), dpi_);
        SetWindowPos(SpinEdit1, nullptr, 0, 0, pad.width - arrows, pad.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(SpinEdit1Arrows, nullptr, pad.left + pad.width - arrows - scrollX_,
                     pad.top - scrollY_, arrows, pad.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    std::vector<Rect> placed;
    for (const Control& c : controls_)
        placed.push_back(c.placed);
    const Extent extent = ControlsExtent(placed);
    extentWidth_ = extent.width;
    extentHeight_ = extent.height;
    updateScrollBars();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TForm1::fitSelector(HWND combo, int closedHeight) {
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

void TForm1::updateScrollBars() {
    if (updatingScroll_)
        return;
    updatingScroll_ = true;
    // Showing one bar narrows the client area, which may call for the other.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        const int x = ClampedScroll(scrollX_, extentWidth_, client.right);
        const int y = ClampedScroll(scrollY_, extentHeight_, client.bottom);
        scrollTo(x, y);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = extentWidth_ - 1;
        si.nPage = static_cast<UINT>(client.right);
        si.nPos = scrollX_;
        SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
        si.nMax = extentHeight_ - 1;
        si.nPage = static_cast<UINT>(client.bottom);
        si.nPos = scrollY_;
        SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
        RECT after{};
        GetClientRect(hwnd_, &after);
        if (after.right == client.right && after.bottom == client.bottom)
            break;
    }
    updatingScroll_ = false;
}

void TForm1::scrollTo(int x, int y) {
    const int dx = scrollX_ - x;
    const int dy = scrollY_ - y;
    if (dx == 0 && dy == 0)
        return;
    scrollX_ = x;
    scrollY_ = y;
    // The controls keep their places in the scrolled area; only the view moves.
    ScrollWindowEx(hwnd_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(hwnd_, SB_HORZ, scrollX_, TRUE);
    SetScrollPos(hwnd_, SB_VERT, scrollY_, TRUE);
}

void TForm1::scrollBy(int bar, WPARAM request) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &si);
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

void TForm1::setDpi(int dpi) {
    scrollTo(0, 0);
    dpi_ = dpi;
    makeFont();
    layout();
}

void TForm1::Show(int showRequest) {
    shown_ = true;
    const StartState state = StartStateFor(showRequest);
    const int command = state == StartState::Maximized           ? SW_SHOWMAXIMIZED
                        : state == StartState::MinimizedInactive ? SW_SHOWMINNOACTIVE
                                                                 : SW_SHOWNORMAL;
    const auto shownAsAsked = [&] {
        if (!IsWindowVisible(hwnd_))
            return false;
        switch (state) {
        case StartState::Maximized:
            return IsZoomed(hwnd_) != FALSE;
        case StartState::MinimizedInactive:
            return IsIconic(hwnd_) != FALSE;
        case StartState::Normal:
            break;
        }
        return !IsIconic(hwnd_) && !IsZoomed(hwnd_);
    };
    ShowWindow(hwnd_, command);
    // Windows may apply the launcher's own request (STARTUPINFO), hidden or minimised, to a
    // process's first ShowWindow instead of the one passed; a second call is taken as given.
    if (!shownAsAsked())
        ShowWindow(hwnd_, command);
    UpdateWindow(hwnd_);
}

const TForm1::Control* TForm1::controlOf(HWND hwnd) const {
    for (const Control& c : controls_)
        if (hwnd && (c.hwnd == hwnd || IsChild(c.hwnd, hwnd)))
            return &c;
    return nullptr;
}

bool TForm1::PreTranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !(msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)))
        return false;
    Key key = Key::Other;
    switch (msg.wParam) {
    case VK_TAB:
        key = Key::Tab;
        break;
    case VK_RETURN:
        key = Key::Enter;
        break;
    case VK_ESCAPE:
        key = Key::Escape;
        break;
    case VK_SPACE:
        key = Key::Space;
        break;
    default:
        return false;
    }
    const Modifiers held{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                         GetKeyState(VK_MENU) < 0};
    const Control* focused = controlOf(GetFocus());
    const FocusKind kind = focused ? FocusKindOf(focused->spec->kind) : FocusKind::Other;
    const bool dropped =
        kind == FocusKind::ComboBox && SendMessageA(focused->hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    const KeyAction action = ActionForKey(key, held, kind, dropped);
    switch (action) {
    case KeyAction::Pass:
        return false;
    case KeyAction::Swallow:
        return true;
    case KeyAction::NextControl:
    case KeyAction::PreviousControl: {
        const ControlSpec* next =
            NextInTabOrder(focused ? focused->spec : nullptr, action == KeyAction::PreviousControl);
        for (const Control& c : controls_)
            if (c.spec == next)
                SetFocus(c.hwnd);
        return true;
    }
    case KeyAction::ClickButton:
        click(GetDlgCtrlID(focused->hwnd));
        return true;
    }
    return false;
}

void TForm1::click(int id) {
    if (id < FirstControlId || id >= FirstControlId + static_cast<int>(Controls().size()))
        return;
    const std::string_view name = Controls()[static_cast<std::size_t>(id - FirstControlId)].name;
    using Handler = void (TForm1::*)();
    static const std::pair<std::string_view, Handler> handlers[] = {
        {"Button1", &TForm1::Button1Click}, {"Button2", &TForm1::Button2Click},
        {"Button3", &TForm1::Button3Click}, {"Button4", &TForm1::Button4Click},
        {"Button5", &TForm1::Button5Click}, {"Button6", &TForm1::Button6Click},
        {"Button7", &TForm1::Button7Click},
    };
    for (const auto& [button, handler] : handlers)
        if (button == name)
            run([this, h = handler] { (this->*h)(); });
}

// The one catch point for whatever a command or a control's rule raises.
template <typename Command> void TForm1::run(Command command) {
    try {
        const Counted own(ownEdits_);
        command();
    } catch (...) {
        showFailure();
    }
}

void TForm1::Button1Click() {
    SaveScenario(WindowText(filename), *text_);
}

void TForm1::Button2Click() {
    AddDescription(*text_, WindowText(Edit1));
}

void TForm1::Button3Click() {
    SetMjd(*text_, WindowText(Edit2));
}

void TForm1::Button4Click() {
    ClearScenario(*text_);
}

void TForm1::Button5Click() {
    AddVessel(*text_, counters_, WindowText(ComboBox1), WindowText(ComboBox2),
              WindowText(SpinEdit1));
}

void TForm1::Button6Click() {
    EndShips(*text_);
}

void TForm1::Button7Click() {
    BeginShips(*text_);
}

void TForm1::showFailure() {
    ReleaseCapture();
    std::string text;
    try {
        text = boxText(WithFullStop(CurrentFailureMessage()));
    } catch (...) {
        text = "Out of memory.";
    }
    // Owned by the window, which takes no input until OK.
    MessageBoxA(hwnd_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

std::string TForm1::boxText(const std::string& text) const {
    // Half the work area of the window's screen, in the message font, laid out as the box lays
    // out its text: a long name with no break in it is not wrapped, and would run off the screen
    // with the OK button.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return FittedFailureText(text, MessageBoxTextLimit, Charset::Ansi);
    const std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font(
        CreateFontIndirectA(&metrics.lfMessageFont));
    const FontDC dc(hwnd_, font.get());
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

void TForm1::stepPad(int steps) {
    SetWindowTextA(SpinEdit1, PadStepped(WindowText(SpinEdit1), steps).c_str());
    SendMessageA(SpinEdit1, EM_SETSEL, 0, -1);
}

void TForm1::pasteIntoMemo() {
    const std::optional<std::string> pasted = ClipboardText(hwnd_);
    if (!pasted)
        return;
    const Counted own(ownEdits_);
    if (!ReplaceSelection(Memo1, *pasted, true))
        throw std::bad_alloc();
}

LRESULT CALLBACK TForm1::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form || form->controls_.empty())
        return DefWindowProcA(hwnd, message, wParam, lParam);
    try {
        return form->handle(message, wParam, lParam);
    } catch (...) {
        form->showFailure();
        return 0;
    }
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam)
            click(LOWORD(wParam));
        // A text control that could not grow, as the user typed, pasted or dropped into it, is
        // shown as memory running out. The program's own edits check their result themselves.
        if ((HIWORD(wParam) == EN_ERRSPACE || HIWORD(wParam) == static_cast<WORD>(CBN_ERRSPACE)) &&
            lParam && ownEdits_ == 0)
            throw std::bad_alloc();
        // Where the focus was, for when the window is active again. Kept as it moves: by the
        // time the window hears it is deactivated, the focus may be gone already.
        if (HIWORD(wParam) == CBN_SETFOCUS && lParam)
            lastFocus_ = reinterpret_cast<HWND>(lParam);
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == SpinEdit1Arrows && header->code == UDN_DELTAPOS) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            if (GetFocus() != SpinEdit1)
                SetFocus(SpinEdit1);
            stepPad(change->iDelta > 0 ? 1 : -1);
            return TRUE; // the arrows keep their own position
        }
        break;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        if (reinterpret_cast<HWND>(lParam) == Label12)
            SetTextColor(dc, RGB(128, 128, 128));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            // The focus goes back where it was; at first Memo1, the first in the tab order.
            SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Memo1);
        }
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            updateScrollBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The pad field's arrows report here too; only the window's own bars scroll.
        if (!lParam)
            scrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_DPICHANGED: {
        setDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_DESTROY:
        // Closing ends the loop; a window that never ran one, having failed to build, leaves
        // the queue alone for the start-up failure box.
        if (shown_)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* sub = static_cast<Subclass*>(GetPropA(hwnd, SubclassProperty));
    if (!sub)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemovePropA(hwnd, SubclassProperty);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub->original));
        return CallWindowProcA(sub->original, hwnd, message, wParam, lParam);
    }
    try {
        return sub->form->handleControl(*sub, message, wParam, lParam);
    } catch (...) {
        sub->form->showFailure();
        return 0;
    }
}

LRESULT TForm1::handleControl(Subclass& sub, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = [&] {
        return CallWindowProcA(sub.original, sub.hwnd, message, wParam, lParam);
    };
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // A mouse press puts the caret where it was pressed instead of selecting all.
        sub.mousePress = true;
        const LRESULT result = original();
        sub.mousePress = false;
        return result;
    }
    case WM_SETFOCUS: {
        lastFocus_ = sub.hwnd;
        const LRESULT result = original();
        HWND from = reinterpret_cast<HWND>(wParam);
        const bool fromWindow = from && (from == hwnd_ || IsChild(hwnd_, from));
        const bool selects = sub.kind == FocusKind::Edit || sub.kind == FocusKind::Pad;
        if (selects && !sub.mousePress && fromWindow)
            SendMessageA(sub.hwnd, EM_SETSEL, 0, -1);
        return result;
    }
    default:
        break;
    }

    if (sub.kind == FocusKind::Memo) {
        const bool shiftInsert =
            message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0;
        const bool ctrlV = message == WM_CHAR && wParam == 0x16;
        if (message == WM_PASTE || shiftInsert || ctrlV) {
            // Lone CR or LF from the clipboard become CR LF, the text's only line break.
            pasteIntoMemo();
            return 0;
        }
    }

    if (sub.kind == FocusKind::Pad) {
        switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                stepPad(wParam == VK_UP ? 1 : -1);
                return 0;
            }
            break;
        case WM_CHAR: {
            const auto typed = static_cast<unsigned char>(wParam);
            // Control characters are Backspace and the clipboard keys, but not Enter.
            const bool control = typed < 0x20 && typed != '\r' && typed != '\n';
            const char text[2] = {static_cast<char>(typed), '\0'};
            if (!control && !PadTakesTyped(text, DecimalSeparator())) {
                MessageBeep(MB_OK);
                return 0;
            }
            break;
        }
        case WM_KILLFOCUS: {
            // Only a move to another control of the window brings a number into bounds.
            HWND to = reinterpret_cast<HWND>(wParam);
            if (to && to != SpinEdit1Arrows && (to == hwnd_ || IsChild(hwnd_, to)))
                if (const auto bounded = PadTextOnLeave(WindowText(SpinEdit1)))
                    SetWindowTextA(SpinEdit1, bounded->c_str());
            break;
        }
        default:
            break;
        }
    }
    return original();
}
