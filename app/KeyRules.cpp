#include "KeyRules.h"

#include <algorithm>

KeyAction ActionForKey(Key key, Modifiers held, FocusKind focus, bool listDropped) {
    const bool plain = !held.shift && !held.ctrl && !held.alt;
    switch (key) {
    case Key::Tab:
        // Ctrl+Tab and Alt+Tab belong to the control or the system.
        if (held.ctrl || held.alt)
            return KeyAction::Pass;
        return held.shift ? KeyAction::PreviousControl : KeyAction::NextControl;
    case Key::Enter:
        if (focus == FocusKind::Button)
            return plain ? KeyAction::ClickButton : KeyAction::Swallow;
        // The text area takes Enter as a line break; the pad field refuses it with a beep;
        // an open list takes it to pick its entry.
        if (focus == FocusKind::Memo || focus == FocusKind::Pad)
            return KeyAction::Pass;
        if (focus == FocusKind::ComboBox && listDropped)
            return KeyAction::Pass;
        return KeyAction::Swallow;
    case Key::Escape:
        return focus == FocusKind::ComboBox && listDropped ? KeyAction::Pass : KeyAction::Swallow;
    case Key::Space:
        // A button clicks on Space by itself; held modifiers keep it from clicking.
        return focus == FocusKind::Button && !plain ? KeyAction::Swallow : KeyAction::Pass;
    case Key::Other:
        break;
    }
    return KeyAction::Pass;
}

FocusKind FocusKindOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Memo:
        return FocusKind::Memo;
    case ControlKind::Button:
        return FocusKind::Button;
    case ControlKind::Edit:
        return FocusKind::Edit;
    case ControlKind::ComboBox:
        return FocusKind::ComboBox;
    case ControlKind::SpinEdit:
        return FocusKind::Pad;
    case ControlKind::Label:
        break;
    }
    return FocusKind::Other;
}

const ControlSpec* NextInTabOrder(const ControlSpec* current, bool backwards) {
    const std::vector<const ControlSpec*> order = TabOrder();
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end())
        return backwards ? order.back() : order.front();
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    const std::size_t n = order.size();
    return order[backwards ? (i + n - 1) % n : (i + 1) % n];
}
