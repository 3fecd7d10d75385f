#include "ControlTable.h"

#include "Vessels.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr std::array<const char*, 2> NoItems{nullptr, nullptr};

std::vector<ControlSpec> makeControls() {
    using K = ControlKind;
    // The ship selector's items are the catalogue's selector texts.
    const std::array<const char*, 2> ships{VesselCatalogue[0].selectorText,
                                           VesselCatalogue[1].selectorText};
    return {
        {"Memo1", K::Memo, {416, 8, 257, 321}, 0, "", NoItems, false},
        {"Button1", K::Button, {232, 336, 115, 25}, 1, "Save Orbiter-scenario", NoItems, false},
        {"Edit1", K::Edit, {96, 8, 217, 21}, 2, "test", NoItems, false},
        {"Button2", K::Button, {320, 8, 89, 25}, 3, "Add description", NoItems, false},
        {"Edit2", K::Edit, {128, 40, 185, 21}, 4, "51981.6008", NoItems, false},
        {"Button3", K::Button, {336, 40, 75, 25}, 5, "Set MJD", NoItems, false},
        {"Label1", K::Label, {96, 48, 22, 13}, -1, "MJD", NoItems, false},
        {"Label4", K::Label, {8, 88, 63, 13}, -1, "2. Add Ships:", NoItems, false},
        {"ComboBox1", K::ComboBox, {168, 112, 145, 21}, 6, "Choose ship...", ships, false},
        {"SpinEdit1", K::SpinEdit, {272, 176, 41, 22}, 7, "1", NoItems, false},
        {"Label2", K::Label, {168, 184, 82, 13}, -1, "Landed on LPad:", NoItems, false},
        {"ComboBox2",
         K::ComboBox,
         {168, 144, 145, 21},
         8,
         "Choose base",
         {"Cape Canaveral", "Habana"},
         false},
        {"Button4", K::Button, {600, 336, 75, 25}, 9, "Clear Scenario", NoItems, false},
        {"Button5", K::Button, {168, 208, 147, 25}, 10, "Add vessel", NoItems, false},
        {"Label3", K::Label, {144, 88, 9, 13}, -1, "1.", NoItems, false},
        {"Label5", K::Label, {144, 120, 9, 13}, -1, "2.", NoItems, false},
        {"Label6", K::Label, {144, 152, 9, 13}, -1, "3.", NoItems, false},
        {"Label7", K::Label, {144, 184, 9, 13}, -1, "4.", NoItems, false},
        {"Label8", K::Label, {144, 216, 9, 13}, -1, "5.", NoItems, false},
        {"Button6", K::Button, {168, 240, 145, 25}, 11, "End adding ships", NoItems, false},
        {"Button7", K::Button, {168, 80, 145, 25}, 12, "Begin adding ships", NoItems, false},
        {"Label9", K::Label, {144, 248, 9, 13}, -1, "6.", NoItems, false},
        {"filename", K::Edit, {104, 336, 121, 21}, 13, "enter_filename...", NoItems, false},
        {"Label10", K::Label, {8, 16, 71, 13}, -1, "1. enter descr.:", NoItems, false},
        {"Label11", K::Label, {8, 344, 57, 13}, -1, "3. Sace scn", NoItems, false},
        {"Label12",
         K::Label,
         {496, 384, 182, 13},
         -1,
         "Compatible with Default Orbiter version",
         NoItems,
         true},
        {"Label13",
         K::Label,
         {432, 336, 144, 13},
         -1,
         "You also may edit here manual",
         NoItems,
         false},
    };
}

} // namespace

const std::vector<ControlSpec>& Controls() {
    static const std::vector<ControlSpec> controls = makeControls();
    return controls;
}

const ControlSpec& Control(std::string_view name) {
    for (const ControlSpec& c : Controls())
        if (name == c.name)
            return c;
    throw std::out_of_range("no control named " + std::string(name));
}

const ControlSpec* LabelOf(const ControlSpec& input) {
    static const std::pair<std::string_view, std::string_view> labels[] = {
        {"Memo1", "Label13"},    {"Edit1", "Label10"},    {"Edit2", "Label1"},
        {"ComboBox1", "Label5"}, {"ComboBox2", "Label6"}, {"SpinEdit1", "Label2"},
        {"filename", "Label11"},
    };
    for (const auto& [named, label] : labels)
        if (named == input.name)
            return &Control(label);
    return nullptr;
}

std::vector<const ControlSpec*> TabOrder() {
    std::vector<const ControlSpec*> order;
    for (const ControlSpec& c : Controls())
        if (c.tabOrder >= 0)
            order.push_back(&c);
    std::sort(order.begin(), order.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->tabOrder < b->tabOrder; });
    return order;
}

Rect GrownLabel(const Rect& designed, int hintWidth, int hintHeight, int clientWidth) {
    Rect grown = designed;
    grown.width = std::max(designed.width, hintWidth);
    grown.height = std::max(designed.height, hintHeight);
    // Keep the right edge where growing to the right would pass the client area's edge.
    if (grown.left + grown.width > clientWidth)
        grown.left = designed.left + designed.width - grown.width;
    return grown;
}

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Memo:
        return "memo";
    case ControlKind::Button:
        return "button";
    case ControlKind::Edit:
        return "edit";
    case ControlKind::ComboBox:
        return "combobox";
    case ControlKind::SpinEdit:
        return "spinedit";
    case ControlKind::Label:
        return "label";
    }
    return "?";
}
