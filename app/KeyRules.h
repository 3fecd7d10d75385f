#pragma once

#include "ControlTable.h"

// The keys that a window takes for itself before the focused control sees them, the same in
// every window: which key clicks a button, moves the focus or does nothing.

enum class FocusKind { Memo, Button, Edit, ComboBox, Pad, Other };

enum class Key { Tab, Enter, Escape, Space, Other };

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class KeyAction {
    Pass,        // the focused control handles the key as its kind does
    Swallow,     // nothing happens
    NextControl, // the focus moves on in the tab order
    PreviousControl,
    ClickButton, // the focused button is clicked
};

// What a key press does before the focused control sees it. `listDropped` tells whether a
// focused selector shows its list, which then takes Enter and Escape to close it.
KeyAction ActionForKey(Key key, Modifiers held, FocusKind focus, bool listDropped);

// The focus kind of a control of the table.
FocusKind FocusKindOf(ControlKind kind);

// The control after (or before) `current` in the tab order, wrapping round; the first one
// when `current` takes no focus.
const ControlSpec* NextInTabOrder(const ControlSpec* current, bool backwards);
