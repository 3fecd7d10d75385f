#include "Unit1.h"

#include "ControlBinding.h"
#include "ControlTable.h"
#include "FailureText.h"
#include "Failures.h"
#include "FieldFocus.h"
#include "FormRules.h"
#include "KeyRules.h"
#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "NativeClass.h"
#include "PadField.h"
#include "SaveScenario.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "ScrolledClient.h"
#include "Title.h"
#include "WindowKeys.h"

#include <commctrl.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

const char* const FormClassName = "TForm1";
constexpr int ArrowsId = FirstControlId - 1;
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// Keeps a made control in its member.
template <HWND TForm1::*Member> void assign(TForm1& form, HWND control) {
    form.*Member = control;
}

using Binding = MemberBinding<TForm1, HWND>;
using I = ControlId;
constexpr std::array<Binding, ControlCount> Bindings{{
    {I::Memo1, assign<&TForm1::Memo1>, nullptr},
    {I::Button1, assign<&TForm1::Button1>, &TForm1::Button1Click},
    {I::Edit1, assign<&TForm1::Edit1>, nullptr},
    {I::Button2, assign<&TForm1::Button2>, &TForm1::Button2Click},
    {I::Edit2, assign<&TForm1::Edit2>, nullptr},
    {I::Button3, assign<&TForm1::Button3>, &TForm1::Button3Click},
    {I::Label1, assign<&TForm1::Label1>, nullptr},
    {I::Label4, assign<&TForm1::Label4>, nullptr},
    {I::ComboBox1, assign<&TForm1::ComboBox1>, nullptr},
    {I::SpinEdit1, assign<&TForm1::SpinEdit1>, nullptr},
    {I::Label2, assign<&TForm1::Label2>, nullptr},
    {I::ComboBox2, assign<&TForm1::ComboBox2>, nullptr},
    {I::Button4, assign<&TForm1::Button4>, &TForm1::Button4Click},
    {I::Button5, assign<&TForm1::Button5>, &TForm1::Button5Click},
    {I::Label3, assign<&TForm1::Label3>, nullptr},
    {I::Label5, assign<&TForm1::Label5>, nullptr},
    {I::Label6, assign<&TForm1::Label6>, nullptr},
    {I::Label7, assign<&TForm1::Label7>, nullptr},
    {I::Label8, assign<&TForm1::Label8>, nullptr},
    {I::Button6, assign<&TForm1::Button6>, &TForm1::Button6Click},
    {I::Button7, assign<&TForm1::Button7>, &TForm1::Button7Click},
    {I::Label9, assign<&TForm1::Label9>, nullptr},
    {I::filename, assign<&TForm1::filename>, nullptr},
    {I::Label10, assign<&TForm1::Label10>, nullptr},
    {I::Label11, assign<&TForm1::Label11>, nullptr},
    {I::Label12, assign<&TForm1::Label12>, nullptr},
    {I::Label13, assign<&TForm1::Label13>, nullptr},
}};
static_assert(BindsEachRowOnce(Bindings), "one member for each row of the control table");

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
    wc.lpfnWndProc = formProc;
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
    area_ = std::make_unique<MemoTextArea>(Memo1);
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
    if (!HandlersFitKinds(Bindings))
        throw std::logic_error("a handler for each button of the control table, and no other");
    const FontDC dc(hwnd_, client_->Font());
    // Each label comes right before the control that it names, as in a dialog template:
    // Windows' accessibility layer names an edit or a selector by the static before it in the
    // window order. The tab order is the program's own and does not follow it.
    std::array<bool, ControlCount> made{};
    const auto make = [&](const ControlSpec& spec) {
        if (made[IndexOf(spec.id)])
            return; // made already, as a label before its input
        made[IndexOf(spec.id)] = true;
        HWND hwnd = client_->Add(spec, WindowIdOf(spec.id), dc);
        Bindings[IndexOf(spec.id)].assign(*this, hwnd);
        const FocusKind kind = FocusKindOf(spec.kind);
        if (kind != FocusKind::ComboBox && kind != FocusKind::Other)
            focus_.push_back(
                std::make_unique<FieldFocus>(hwnd, kind, hwnd_, lastFocus_, failureBox()));
    };
    for (const ControlSpec* spec : TabOrder()) {
        if (spec->label)
            make(Control(*spec->label));
        make(*spec);
    }
    for (const ControlSpec& spec : Controls())
        make(spec);

    memo_ = std::make_unique<MemoEdit>(Memo1, failureBox());
    pad_ = std::make_unique<PadField>(Control(ControlId::SpinEdit1), SpinEdit1, hwnd_, instance_,
                                      ArrowsId, failureBox());
    SpinEdit1Arrows = pad_->Arrows();
    keys_ = std::make_unique<WindowKeys>(hwnd_, [this](ControlId id) { click(id); });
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

bool TForm1::PreTranslateMessage(const MSG& msg) {
    return keys_->Take(msg);
}

void TForm1::click(ControlId id) {
    if (const auto handler = Bindings[IndexOf(id)].click)
        RunShowingFailure(
            [&] {
                const auto own = memo_->OwnEdits();
                (this->*handler)();
            },
            failureBox());
}

void TForm1::Button1Click() {
    SaveScenario(WindowText(filename), [this] { return text_->FullText(); });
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

LRESULT CALLBACK TForm1::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
        // A click names the button by its id.
        if (HIWORD(wParam) == BN_CLICKED && lParam)
            if (const std::optional<ControlId> clicked = ControlOfWindowId(LOWORD(wParam)))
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
        const std::optional<ControlId> label =
            ControlOfWindowId(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (label && Control(*label).grey)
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
