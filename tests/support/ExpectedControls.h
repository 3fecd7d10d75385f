#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The main window's controls as they must stand, written out here by hand and not read from
// the program's own table (app/ControlTable), so that a change there shows in the tests. In the
// order in which the window declares them; places in pixels at 96 dots per inch from the top
// left corner of the client area.
struct ExpectedControl {
    const char* name;
    const char* kind; // memo, button, edit, combobox, spinedit or label, as sc-controls prints
    int left, top, width, height;
    int tab;           // -1 for a control that takes no focus
    const char* text;  // caption or initial text
    const char* items; // a selector's list, in order, joined by "|"
    const char* label; // the label beside an input that names it; "" for none
    bool grey;         // the caption drawn in grey
};

inline const std::vector<ExpectedControl>& ExpectedControls() {
    static const std::vector<ExpectedControl> controls{
        {"Memo1", "memo", 416, 8, 257, 321, 0, "", "", "Label13", false},
        {"Button1", "button", 232, 336, 115, 25, 1, "Save Orbiter-scenario", "", "", false},
        {"Edit1", "edit", 96, 8, 217, 21, 2, "test", "", "Label10", false},
        {"Button2", "button", 320, 8, 89, 25, 3, "Add description", "", "", false},
        {"Edit2", "edit", 128, 40, 185, 21, 4, "51981.6008", "", "Label1", false},
        {"Button3", "button", 336, 40, 75, 25, 5, "Set MJD", "", "", false},
        {"Label1", "label", 96, 48, 22, 13, -1, "MJD", "", "", false},
        {"Label4", "label", 8, 88, 63, 13, -1, "2. Add Ships:", "", "", false},
        {"ComboBox1", "combobox", 168, 112, 145, 21, 6, "Choose ship...",
         "Delta Glider|Shuttle Alpha", "Label5", false},
        {"SpinEdit1", "spinedit", 272, 176, 41, 22, 7, "1", "", "Label2", false},
        {"Label2", "label", 168, 184, 82, 13, -1, "Landed on LPad:", "", "", false},
        {"ComboBox2", "combobox", 168, 144, 145, 21, 8, "Choose base", "Cape Canaveral|Habana",
         "Label6", false},
        {"Button4", "button", 600, 336, 75, 25, 9, "Clear Scenario", "", "", false},
        {"Button5", "button", 168, 208, 147, 25, 10, "Add vessel", "", "", false},
        {"Label3", "label", 144, 88, 9, 13, -1, "1.", "", "", false},
        {"Label5", "label", 144, 120, 9, 13, -1, "2.", "", "", false},
        {"Label6", "label", 144, 152, 9, 13, -1, "3.", "", "", false},
        {"Label7", "label", 144, 184, 9, 13, -1, "4.", "", "", false},
        {"Label8", "label", 144, 216, 9, 13, -1, "5.", "", "", false},
        {"Button6", "button", 168, 240, 145, 25, 11, "End adding ships", "", "", false},
        {"Button7", "button", 168, 80, 145, 25, 12, "Begin adding ships", "", "", false},
        {"Label9", "label", 144, 248, 9, 13, -1, "6.", "", "", false},
        {"filename", "edit", 104, 336, 121, 21, 13, "enter_filename...", "", "Label11", false},
        {"Label10", "label", 8, 16, 71, 13, -1, "1. enter descr.:", "", "", false},
        {"Label11", "label", 8, 344, 57, 13, -1, "3. Sace scn", "", "", false},
        {"Label12", "label", 496, 384, 182, 13, -1, "Compatible with Default Orbiter version", "",
         "", true},
        {"Label13", "label", 432, 336, 144, 13, -1, "You also may edit here manual", "", "", false},
    };
    return controls;
}

// The window's outer place and size, frame and title bar included, and the client area that
// this frame gives with the classic frame.
struct ExpectedFrame {
    int left, top, width, height;
    int clientWidth, clientHeight;
};
inline constexpr ExpectedFrame ExpectedWindow{235, 106, 692, 426, 684, 399};

// The names of the controls that take the focus, in tab order.
inline std::vector<std::string> ExpectedTabOrder() {
    std::vector<const ExpectedControl*> focusable;
    for (const ExpectedControl& c : ExpectedControls())
        if (c.tab >= 0)
            focusable.push_back(&c);
    std::sort(focusable.begin(), focusable.end(),
              [](const ExpectedControl* a, const ExpectedControl* b) { return a->tab < b->tab; });
    std::vector<std::string> names;
    for (const ExpectedControl* c : focusable)
        names.emplace_back(c->name);
    return names;
}

// The control of that name; nullptr for none.
inline const ExpectedControl* ExpectedControlNamed(std::string_view name) {
    for (const ExpectedControl& c : ExpectedControls())
        if (name == c.name)
            return &c;
    return nullptr;
}
