#include "Unit1.h"

#include "ControlBinding.h"
#include "ControlTable.h"
#include "EditTextAreaWin32.h"
#include "FailureLines.h"
#include "FailureText.h"
#include "FieldFocus.h"
#include "FormRules.h"
#include "KeyRules.h"
#include "MemoEdit.h"
#include "NativeClass.h"
#include "PadField.h"
#include "SaveScenario.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "ScrolledClient.h"
#include "Title.h"

#include <commctrl.h>

#include <algorithm>

#include <stdexcept>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

const char* const FormClassName = "TForm1";
constexpr int FirstControlId = 100; // clear of IDOK and IDCANCEL
constexpr int ArrowsId = FirstControlId - 1;
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// Each member with the row of the control table that it stands for, and a button's handler.
// Paired by name and checked by kind when the window is built.
struct Member {
    MemberRow row;
    HWND TForm1::*hwnd;
    void (TForm1::*click)();
};
using K = ControlKind;
const Member Members[] = {
    {{"Memo1", K::Memo}, &TForm1::Memo1, nullptr},
    {{"Button1", K::Button}, &TForm1::Button1, &TForm1::Button1Click},
    {{"Edit1", K::Edit}, &TForm1::Edit1, nullptr},
    {{"Button2", K::Button}, &TForm1::Button2, &TForm1::Button2Click},
    {{"Edit2", K::Edit}, &TForm1::Edit2, nullptr},
    {{"Button3", K::Button}, &TForm1::Button3, &TForm1::Button3Click},
    {{"Label1", K::Label}, &TForm1::Label1, nullptr},
    {{"Label4", K::Label}, &TForm1::Label4, nullptr},
    {{"ComboBox1", K::ComboBox}, &TForm1::ComboBox1, nullptr},
    {{"SpinEdit1", K::SpinEdit}, &TForm1::SpinEdit1, nullptr},
    {{"Label2", K::Label}, &TForm1::Label2, nullptr},
    {{"ComboBox2", K::ComboBox}, &TForm1::ComboBox2, nullptr},
    {{"Button4", K::Button}, &TForm1::Button4, &TForm1::Button4Click},
    {{"Button5", K::Button}, &TForm1::Button5, &TForm1::Button5Click},
    {{"Label3", K::Label}, &TForm1::Label3, nullptr},
    {{"Label5", K::Label}, &TForm1::Label5, nullptr},
    {{"Label6", K::Label}, &TForm1::Label6, nullptr},
    {{"Label7", K::Label}, &TForm1::Label7, nullptr},
    {{"Label8", K::Label}, &TForm1::Label8, nullptr},
    {{"Button6", K::Button}, &TForm1::Button6, &TForm1::Button6Click},
    {{"Button7", K::Button}, &TForm1::Button7, &TForm1::Button7Click},
    {{"Label9", K::Label}, &TForm1::Label9, nullptr},
    {{"filename", K::Edit}, &TForm1::filename, nullptr},
    {{"Label10", K::Label}, &TForm1::Label10, nullptr},
    {{"Label11", K::Label}, &TForm1::Label11, nullptr},
    {{"Label12", K::Label}, &TForm1::Label12, nullptr},
    {{"Label13", K::Label}, &TForm1::Label13, nullptr},
};

} // namespace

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
    const int dpi = DpiOf(nullptr);
    const RECT frame = FrameForClient(Scaled(MainWindow.clientWidth, dpi),
                                      Scaled(MainWindow.clientHeight, dpi), FormStyle, dpi);
    const std::string caption = WindowCaption(title_);
    hwnd_ = Check(CreateWindowExA(0, FormClassName, caption.c_str(), FormStyle,
                                  Scaled(MainWindow.frame.left, dpi),
                                  Scaled(MainWindow.frame.top, dpi), frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance_, this),
                  "the window");
    client_ = std::make_unique<ScrolledClient>(hwnd_, instance_, dpi);
    buildControls();

#ifdef SC_FAIL_AT_START
    // Test builds only: a failure while the window is being built.
    throw std::runtime_error("The window could not be built");
#endif
    area_ = std::make_unique<EditTextArea>(Memo1);
    text_ = std::make_unique<ScenarioText>(*area_);

    // A window on another screen than the system's may have another density.
    const int windowDpi = DpiOf(hwnd_);
    if (windowDpi != dpi)
        setDpi(windowDpi);
    else
        finishLayout();
    lastFocus_ = Memo1;
}

void TForm1::buildControls() {
    std::vector<MemberRow> rows;
    for (const Member& member : Members)
        rows.push_back(member.row);
    const std::vector<const ControlSpec*> rowOfMember = RowsOfMembers(rows);

    const FontDC dc(hwnd_, client_->Font());
    // Each label comes right before the control that it names, as in a dialog template:
    // Windows' accessibility layer names an edit or a selector by the static before it in the
    // window order. The tab order is the program's own and does not follow it.
    std::vector<const Member*> memberOfRow(Controls().size());
    for (std::size_t m = 0; m < rowOfMember.size(); ++m)
        memberOfRow[static_cast<std::size_t>(rowOfMember[m] - Controls().data())] = &Members[m];
    const auto make = [&](const ControlSpec& spec) {
        const auto index = static_cast<std::size_t>(&spec - Controls().data());
        const Member& member = *memberOfRow[index];
        if (this->*member.hwnd)
            return; // made already, as a label before its input
        HWND hwnd = client_->Add(spec, FirstControlId + static_cast<int>(index), dc);
        this->*member.hwnd = hwnd;
        controls_.push_back({&spec, hwnd, member.click});
        const FocusKind kind = FocusKindOf(spec.kind);
        if (kind != FocusKind::ComboBox && kind != FocusKind::Other)
            focus_.push_back(
                std::make_unique<FieldFocus>(hwnd, kind, hwnd_, lastFocus_, failureBox()));
    };
    for (const ControlSpec* spec : TabOrder()) {
        if (const ControlSpec* label = LabelOf(*spec))
            make(*label);
        make(*spec);
    }
    for (const ControlSpec& spec : Controls())
        make(spec);

    memo_ = std::make_unique<MemoEdit>(Memo1, failureBox());
    pad_ = std::make_unique<PadField>(*controlOf(SpinEdit1)->spec, SpinEdit1, hwnd_, instance_,
                                      ArrowsId, failureBox());
    SpinEdit1Arrows = pad_->Arrows();
}

void TForm1::setDpi(int dpi) {
    client_->SetDpi(dpi);
    finishLayout();
}

void TForm1::finishLayout() {
    pad_->Fit(*client_);
    client_->Finish();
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
        click(*focused);
        return true;
    }
    return false;
}

void TForm1::click(const Control& control) {
    if (control.click)
        RunShowingFailure(
            [&] {
                const auto own = memo_->OwnEdits();
                (this->*control.click)();
            },
            failureBox());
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

void TForm1::showFailure(const std::string& message) {
    ReleaseCapture();
    std::string text;
    try {
        text = boxText(WithFullStop(message));
    } catch (...) {
        text = "Out of memory.";
    }
    // Owned by the window, which takes no input until OK.
    MessageBoxA(hwnd_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

std::string TForm1::boxText(const std::string& text) const {
    // Laid out for the box in its font, on lines within half the work area of the window's
    // screen: the box breaks lines after blanks only, so a long name with no blank in it would
    // run off the screen with the OK button; it is broken here instead. The box keeps within
    // half the work area's height; Wine makes the box room for lines twice as high as it draws
    // them, so they are counted so, and it stays on the screen there too.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    FailureBoxRoom room;
    room.maxBytes = MessageBoxTextLimit;
    if (!GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        room.lines = MessageBoxTextLimit;
        room.fitsLine = [](std::string_view) { return true; };
        return FailureLines(text, Charset::Ansi, room);
    }
    const FontHandle font(CreateFontIndirectA(&metrics.lfMessageFont));
    const FontDC dc(hwnd_, font.get());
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

LRESULT CALLBACK TForm1::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form || !form->pad_) // not until every control is made
        return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    RunShowingFailure([&] { result = form->handle(message, wParam, lParam); }, form->failureBox());
    return result;
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam)
            if (const Control* clicked = controlOf(reinterpret_cast<HWND>(lParam)))
                click(*clicked);
        // A text control that could not grow, as the user typed, pasted or dropped into it, is
        // shown as memory running out. The program's own edits check their result themselves.
        memo_->CheckRoom(wParam, lParam);
        // Where the focus was, for when the window is active again. Kept as it moves: by the
        // time the window hears it is deactivated, the focus may be gone already.
        if (HIWORD(wParam) == CBN_SETFOCUS && lParam)
            lastFocus_ = reinterpret_cast<HWND>(lParam);
        return 0;
    case WM_NOTIFY: {
        if (pad_->Notified(*reinterpret_cast<const NMHDR*>(lParam)))
            return TRUE; // the arrows keep their own position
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
            client_->UpdateScrollBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The pad field's arrows report here too; only the window's own bars scroll.
        if (!lParam)
            client_->ScrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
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
