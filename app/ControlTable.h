#pragma once

#include "Vessels.h"

#include <array>
#include <cstddef>
#include <optional>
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

// Each control of the window, in the order in which the window declares them. Code names a
// control by this; its name is for scripts, tests and assistive technology.
enum class ControlId {
    Memo1,
    Button1,
    Edit1,
    Button2,
    Edit2,
    Button3,
    Label1,
    Label4,
    ComboBox1,
    SpinEdit1,
    Label2,
    ComboBox2,
    Button4,
    Button5,
    Label3,
    Label5,
    Label6,
    Label7,
    Label8,
    Button6,
    Button7,
    Label9,
    filename,
    Label10,
    Label11,
    Label12,
    Label13,
};
inline constexpr std::size_t ControlCount = 27;
constexpr std::size_t IndexOf(ControlId id) {
    return static_cast<std::size_t>(id);
}

struct ControlSpec {
    ControlId id;
    const char* name;
    ControlKind kind;
    Rect rect;
    int tabOrder;                     // -1 for a control that takes no focus
    const char* text;                 // caption or initial text; empty for none
    std::array<const char*, 2> items; // a selector's list, in order; nullptr where none
    bool grey;                        // the caption drawn in grey (128, 128, 128)
    // The label that a user sees beside an input control, by which assistive technology names
    // it; none for a control that no label names.
    std::optional<ControlId> label;
    // What a selector picks within its section ("the ship"); its label is a bare step number,
    // so this is where a screen reader's user hears which selector is which. Null for others.
    const char* purpose;
};

// The window's own settings.
struct WindowSpec {
    Rect frame;      // the outer place and size, frame and title bar included
    int clientWidth; // the client area that this frame gives with the classic frame
    int clientHeight;
};
inline constexpr WindowSpec MainWindow{{235, 106, 692, 426}, 684, 399};

// The rows, in the header so that a window checks its binding against them when compiled.
namespace table_rows {
constexpr std::array<const char*, 2> NoItems{nullptr, nullptr};
// The ship selector's items are the catalogue's selector texts.
constexpr std::array<const char*, 2> Ships{VesselCatalogue[0].selectorText,
                                           VesselCatalogue[1].selectorText};
constexpr std::nullopt_t NoLabel = std::nullopt;
using K = ControlKind;
using I = ControlId;
// clang-format off
inline constexpr std::array<ControlSpec, ControlCount> Rows{{
    {I::Memo1, "Memo1", K::Memo, {416, 8, 257, 321}, 0, "", NoItems, false, I::Label13, nullptr},
    {I::Button1, "Button1", K::Button, {232, 336, 115, 25}, 1, "Save Orbiter-scenario",
     NoItems, false, NoLabel, nullptr},
    {I::Edit1, "Edit1", K::Edit, {96, 8, 217, 21}, 2, "test", NoItems, false, I::Label10, nullptr},
    {I::Button2, "Button2", K::Button, {320, 8, 89, 25}, 3, "Add description",
     NoItems, false, NoLabel, nullptr},
    {I::Edit2, "Edit2", K::Edit, {128, 40, 185, 21}, 4, "51981.6008",
     NoItems, false, I::Label1, nullptr},
    {I::Button3, "Button3", K::Button, {336, 40, 75, 25}, 5, "Set MJD",
     NoItems, false, NoLabel, nullptr},
    {I::Label1, "Label1", K::Label, {96, 48, 22, 13}, -1, "MJD", NoItems, false, NoLabel, nullptr},
    {I::Label4, "Label4", K::Label, {8, 88, 63, 13}, -1, "2. Add Ships:",
     NoItems, false, NoLabel, nullptr},
    {I::ComboBox1, "ComboBox1", K::ComboBox, {168, 112, 145, 21}, 6, "Choose ship...",
     Ships, false, I::Label5, "the ship"},
    {I::SpinEdit1, "SpinEdit1", K::SpinEdit, {272, 176, 41, 22}, 7, "1",
     NoItems, false, I::Label2, nullptr},
    {I::Label2, "Label2", K::Label, {168, 184, 82, 13}, -1, "Landed on LPad:",
     NoItems, false, NoLabel, nullptr},
    {I::ComboBox2, "ComboBox2", K::ComboBox, {168, 144, 145, 21}, 8, "Choose base",
     {"Cape Canaveral", "Habana"}, false, I::Label6, "the base"},
    {I::Button4, "Button4", K::Button, {600, 336, 75, 25}, 9, "Clear Scenario",
     NoItems, false, NoLabel, nullptr},
    {I::Button5, "Button5", K::Button, {168, 208, 147, 25}, 10, "Add vessel",
     NoItems, false, NoLabel, nullptr},
    {I::Label3, "Label3", K::Label, {144, 88, 9, 13}, -1, "1.", NoItems, false, NoLabel, nullptr},
    {I::Label5, "Label5", K::Label, {144, 120, 9, 13}, -1, "2.", NoItems, false, NoLabel, nullptr},
    {I::Label6, "Label6", K::Label, {144, 152, 9, 13}, -1, "3.", NoItems, false, NoLabel, nullptr},
    {I::Label7, "Label7", K::Label, {144, 184, 9, 13}, -1, "4.", NoItems, false, NoLabel, nullptr},
    {I::Label8, "Label8", K::Label, {144, 216, 9, 13}, -1, "5.", NoItems, false, NoLabel, nullptr},
    {I::Button6, "Button6", K::Button, {168, 240, 145, 25}, 11, "End adding ships",
     NoItems, false, NoLabel, nullptr},
    {I::Button7, "Button7", K::Button, {168, 80, 145, 25}, 12, "Begin adding ships",
     NoItems, false, NoLabel, nullptr},
    {I::Label9, "Label9", K::Label, {144, 248, 9, 13}, -1, "6.", NoItems, false, NoLabel, nullptr},
    {I::filename, "filename", K::Edit, {104, 336, 121, 21}, 13, "enter_filename...",
     NoItems, false, I::Label11, nullptr},
    {I::Label10, "Label10", K::Label, {8, 16, 71, 13}, -1, "1. enter descr.:",
     NoItems, false, NoLabel, nullptr},
    {I::Label11, "Label11", K::Label, {8, 344, 57, 13}, -1, "3. Sace scn",
     NoItems, false, NoLabel, nullptr},
    {I::Label12, "Label12", K::Label, {496, 384, 182, 13}, -1,
     "Compatible with Default Orbiter version", NoItems, true, NoLabel, nullptr},
    {I::Label13, "Label13", K::Label, {432, 336, 144, 13}, -1, "You also may edit here manual",
     NoItems, false, NoLabel, nullptr},
}};
// clang-format on

// Each row stands at the place of its id, so that a control is found by its id alone, and a
// control's label is a label.
constexpr bool wellFormed() {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (IndexOf(Rows[i].id) != i ||
            (Rows[i].label && Rows[IndexOf(*Rows[i].label)].kind != ControlKind::Label))
            return false;
    return true;
}
static_assert(wellFormed(), "the control table's rows stand in the order of their ids");
} // namespace table_rows

// Every control of the window, in the order in which the window declares them.
constexpr const std::array<ControlSpec, ControlCount>& Controls() {
    return table_rows::Rows;
}
constexpr const ControlSpec& Control(ControlId id) {
    return Controls()[IndexOf(id)];
}
// The control of that name; throws std::out_of_range for an unknown one.
const ControlSpec& Control(std::string_view name);
// The label that names an input control; nullptr for a control that no label names.
const ControlSpec* LabelOf(const ControlSpec& input);
// The controls that take the focus, in tab order.
std::vector<const ControlSpec*> TabOrder();

// Where a label stands once it shows its text at `hintWidth` by `hintHeight` in the window's
// font: it grows to the right to fit, or to the left where the client area would cut it.
Rect GrownLabel(const Rect& designed, int hintWidth, int hintHeight, int clientWidth);
