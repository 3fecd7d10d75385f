/*
 * Joins an edit control and an up-down control into one number field whose text is the only copy
 * of the value. The Up and Down keys and the arrows' notifications both end in step, while typed
 * characters are filtered before the edit control sees them. The arrows are created without a size
 * or a buddy, so Fit has to run before they can be used.
 */
#include "PadField.h"

#include "FormRules.h"
#include "MemoTextArea.h"
#include "NativeClass.h"
#include "PadRules.h"
#include "ScrolledClient.h"

#include <commctrl.h>

#include <utility>

namespace {

std::string decimalSeparator() {
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0)
        return ".";
    return separator;
}

} // namespace

PadField::PadField(const ControlSpec& spec, HWND field, HWND window, HINSTANCE instance,
                   int arrowsId, FailureBox failureBox)
    : Subclass(field, std::move(failureBox)), spec_(spec), window_(window),
      arrows_(
          Check(CreateWindowExA(0, UPDOWN_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 0,
                                0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(arrowsId)),
                                instance, nullptr),
                "the pad field's arrows")) {
    // Kept mid-range so that both arrows always report; the field's rules do the stepping.
    SendMessageA(arrows_, UDM_SETRANGE32, 0, 10);
    // The position stays at 5 because Notified returns true to refuse the change; at 0 or 10 one
    // arrow would have nowhere to go.
    SendMessageA(arrows_, UDM_SETPOS32, 0, 5);
}

std::string PadField::Text() const {
    return WindowText(Hwnd());
}

void PadField::Fit(const ScrolledClient& client) {
    SendMessageA(arrows_, WM_SETFONT, reinterpret_cast<WPARAM>(client.Font()), FALSE);
    // Joining with UDS_ALIGNRIGHT makes the system narrow the field and place the arrows itself,
    // so both are sized again below.
    SendMessageA(arrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Hwnd()), 0);
    const Rect pad = Scaled(spec_.rect, client.Dpi());
    // The scroll bar's width is brought to 96 dots per inch first and then to the client's
    // density: 17 at 96 becomes 26 at 144.
    const int arrows = Scaled(GetSystemMetrics(SM_CXVSCROLL) * 96 / DpiOf(nullptr), client.Dpi());
    SetWindowPos(Hwnd(), nullptr, 0, 0, pad.width - arrows, pad.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    client.Move(arrows_, {pad.left + pad.width - arrows, pad.top, arrows, pad.height});
}

bool PadField::Notified(const NMHDR& header) {
    if (header.hwndFrom != arrows_ || header.code != UDN_DELTAPOS)
        return false;
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    // Focus comes first, so that the selection made by step shows in the focused field.
    if (GetFocus() != Hwnd())
        SetFocus(Hwnd());
    step(change.iDelta > 0 ? 1 : -1);
    return true;
}

void PadField::step(int steps) {
    SetWindowTextA(Hwnd(), PadStepped(Text(), steps).c_str());
    SendMessageA(Hwnd(), EM_SETSEL, 0, -1);
}

LRESULT PadField::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // Returning without Default keeps the edit control from also moving its caret.
            step(wParam == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_CHAR: {
        const auto typed = static_cast<unsigned char>(wParam);
        // Control characters are Backspace and the clipboard keys, but not Enter.
        const bool control = typed < 0x20 && typed != '\r' && typed != '\n';
        const char text[2] = {static_cast<char>(typed), '\0'};
        // A refused character never reaches Default, so the text and the selection stay as they
        // were.
        if (!control && !PadTakesTyped(text, decimalSeparator())) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    }
    case WM_KILLFOCUS: {
        // Only a move to another control of the window brings a number into bounds.
        HWND to = reinterpret_cast<HWND>(wParam);
        // The handle is null when the focus leaves for another program, and the arrows count as
        // part of the field; in both cases a half-typed number stays as it is.
        if (to && to != arrows_ && (to == window_ || IsChild(window_, to)))
            if (const auto bounded = PadTextOnLeave(Text()))
                SetWindowTextA(Hwnd(), bounded->c_str());
        break;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}
