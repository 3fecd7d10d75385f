/*
 * Turns a key press into a focus move, a button click or nothing at all. Take finds the table
 * control holding the focus through ControlOf, gives its kind, the key and the modifiers to
 * ActionForKey, and carries out the answer.
 */
#include "WindowKeys.h"

#include "FormRules.h"
#include "KeyRules.h"

#include <utility>

WindowKeys::WindowKeys(HWND window, std::function<void(ControlId)> click)
    : window_(window), click_(std::move(click)) {}

std::optional<ControlId> WindowKeys::ControlOf(HWND hwnd) const {
    // Climbs to the window's direct child, so focus in a selector's inner edit field still gives
    // the selector; the window itself or null gives nullopt.
    for (; hwnd && hwnd != window_; hwnd = GetParent(hwnd))
        if (GetParent(hwnd) == window_)
            return ControlOfWindowId(GetDlgCtrlID(hwnd));
    return std::nullopt;
}

bool WindowKeys::Take(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !(msg.hwnd == window_ || IsChild(window_, msg.hwnd)))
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
    // GetKeyState is negative while the key is down.
    const Modifiers held{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                         GetKeyState(VK_MENU) < 0};
    const std::optional<ControlId> focused = ControlOf(GetFocus());
    const FocusKind kind = focused ? FocusKindOf(Control(*focused).kind) : FocusKind::Other;
    // The kind is ComboBox only when a control was found, so `focused` holds a value wherever it
    // is dereferenced here.
    const bool dropped =
        kind == FocusKind::ComboBox &&
        SendMessageA(GetDlgItem(window_, WindowIdOf(*focused)), CB_GETDROPPEDSTATE, 0, 0) != 0;
    const KeyAction action = ActionForKey(key, held, kind, dropped);
    switch (action) {
    case KeyAction::Pass:
        return false;
    case KeyAction::Swallow:
        return true;
    case KeyAction::NextControl:
    case KeyAction::PreviousControl: {
        const ControlSpec* next = NextInTabOrder(focused ? &Control(*focused) : nullptr,
                                                 action == KeyAction::PreviousControl);
        SetFocus(GetDlgItem(window_, WindowIdOf(next->id)));
        return true;
    }
    case KeyAction::ClickButton:
        click_(*focused);
        return true;
    }
    return false;
}
