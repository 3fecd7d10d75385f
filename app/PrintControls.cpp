// Prints the control table for scripts, one control a line, fields separated by tabs:
// name, kind, left, top, width, height, tab order (-1: none), text, items joined by "|".
#include "ControlTable.h"

#include <cstdio>

int main() {
    for (const ControlSpec& c : Controls()) {
        std::printf("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\t", c.name, KindName(c.kind), c.rect.left,
                    c.rect.top, c.rect.width, c.rect.height, c.tabOrder, c.text);
        for (std::size_t i = 0; i < c.items.size() && c.items[i]; ++i)
            std::printf(i ? "|%s" : "%s", c.items[i]);
        std::printf("\n");
    }
    return 0;
}
