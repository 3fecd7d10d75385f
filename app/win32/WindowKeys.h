#pragma once

#include "ControlTable.h"

#include <windows.h>

#include <functional>
#include <optional>

// The keys that the window takes before the focused control sees them (ActionForKey): Tab
// moves the focus in the table's tab order, Enter clicks the focused button, and Escape, Enter
// elsewhere and Space with modifiers on a button do nothing. A control is known by its window
// id, from the table.
class WindowKeys {
public:
    // For the window whose controls are the table's; `click` runs a button's handler.
    WindowKeys(HWND window, std::function<void(ControlId)> click);

    // A message from the loop, before it is dispatched; true when it is done with.
    bool Take(const MSG& msg);

    // The control of the table that `hwnd` is or is part of, as a selector's edit field is.
    std::optional<ControlId> ControlOf(HWND hwnd) const;

private:
    HWND window_;
    std::function<void(ControlId)> click_;
};
