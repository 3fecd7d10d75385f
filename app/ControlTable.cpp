/*
 * Finds, orders and names the rows of the constant control table, and places a label that outgrows
 * its design. The rows handed out are those of the static table itself, never copies, so they stay
 * valid and can be compared by address.
 */
#include "ControlTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

const ControlSpec& Control(std::string_view name) {
    for (const ControlSpec& c : Controls())
        if (name == c.name)
            return c;
    throw std::out_of_range("no control named " + std::string(name));
}

const ControlSpec* LabelOf(const ControlSpec& input) {
    return input.label ? &Control(*input.label) : nullptr;
}

std::vector<const ControlSpec*> TabOrder() {
    std::vector<const ControlSpec*> order;
    for (const ControlSpec& c : Controls())
        if (c.tabOrder >= 0)
            order.push_back(&c);
    // std::sort keeps no order among equals, so the tab numbers have to be distinct.
    std::sort(order.begin(), order.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->tabOrder < b->tabOrder; });
    return order;
}

// With a design of left 496 and width 182, a hint of 200 in a client width of 684 would end at
// 696, so left becomes 678 - 200 = 478.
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
