#include "FormRules.h"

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

int Scaled(int length, int dpi) {
    // Rounded to the nearest pixel, as the system's own MulDiv does.
    const long long scaled = static_cast<long long>(length) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

Rect Scaled(const Rect& rect, int dpi) {
    return {Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.width, dpi),
            Scaled(rect.height, dpi)};
}

Extent ControlsExtent(const std::vector<Rect>& rects) {
    Extent extent{0, 0};
    for (const Rect& r : rects) {
        extent.width = std::max(extent.width, r.left + r.width);
        extent.height = std::max(extent.height, r.top + r.height);
    }
    return extent;
}

int ClampedScroll(int position, int extent, int page) {
    return std::clamp(position, 0, std::max(0, extent - page));
}

StartState StartStateFor(int showRequest) {
    switch (showRequest) {
    case 3:
        return StartState::Maximized;
    case 7:
        return StartState::MinimizedInactive;
    default:
        return StartState::Normal;
    }
}
