#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// The one description of the main window's controls, from which every window is built or
// against which it is checked. Places and sizes are pixels at 96 dots per inch, from the top
// left corner of the window's client area.

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

enum class ControlKind { Memo, Button, Edit, ComboBox, SpinEdit, Label };
// The kind's name as scripts and tests read it: "memo", "button", "edit", "combobox",
// "spinedit" or "label".
const char* KindName(ControlKind kind);

struct ControlSpec {
    const char* name;
    ControlKind kind;
    Rect rect;
    int tabOrder;                     // -1 for a control that takes no focus
    const char* text;                 // caption or initial text; empty for none
    std::array<const char*, 2> items; // a selector's list, in order; nullptr where none
    bool grey;                        // the caption drawn in grey (128, 128, 128)
};

// The window's own settings.
struct WindowSpec {
    Rect frame;      // the outer place and size, frame and title bar included
    int clientWidth; // the client area that this frame gives with the classic frame
    int clientHeight;
};
inline constexpr WindowSpec MainWindow{{235, 106, 692, 426}, 684, 399};

// Every control of the window, in the order in which the window declares them.
const std::vector<ControlSpec>& Controls();
// The control of that name; throws std::out_of_range for an unknown one.
const ControlSpec& Control(std::string_view name);
// The label that a user sees beside an input control, by which assistive technology names it;
// nullptr for a control that no label names.
const ControlSpec* LabelOf(const ControlSpec& input);
// The controls that take the focus, in tab order.
std::vector<const ControlSpec*> TabOrder();

// Where a label stands once it shows its text at `hintWidth` by `hintHeight` in the window's
// font: it grows to the right to fit, or to the left where the client area would cut it.
Rect GrownLabel(const Rect& designed, int hintWidth, int hintHeight, int clientWidth);
