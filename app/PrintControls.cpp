// Prints the control table for scripts, one control a line, fields separated by tabs:
// name, kind, left, top, width, height, tab order (-1: none), text, items joined by "|".
#include "ControlTable.h"

#include <cstdio>

namespace {

const char* kindName(ControlKind kind) {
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

} // namespace

int main() {
    for (const ControlSpec& c : Controls()) {
        std::printf("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t", c.name, kindName(c.kind), c.rect.left,
                    c.rect.top, c.rect.width, c.rect.height, c.tabOrder, c.text);
        for (std::size_t i = 0; i < c.items.size() && c.items[i]; ++i)
            std::printf(i ? "|%s" : "%s", c.items[i]);
        std::printf("\n");
    }
    return 0;
}
