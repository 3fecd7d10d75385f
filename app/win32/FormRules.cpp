/*
 * Plain arithmetic and lookups for the window's layout, scrolling, control ids and first showing;
 * nothing here keeps state or calls the system.
 */
#include "FormRules.h"

#include <algorithm>

int Scaled(int length, int dpi) {
    // Rounded to the nearest pixel, as the system's own MulDiv does.
    const long long scaled = static_cast<long long>(length) * dpi;
    // A length of 10 at 120 dpi is 12.5, and (1200 + 48) / 96 gives 13. Division truncates towards
    // zero, so a negative length is rounded as its positive mirror: -10 gives -13.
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

int WindowIdOf(ControlId id) {
    return FirstControlId + static_cast<int>(IndexOf(id));
}

std::optional<ControlId> ControlOfWindowId(int windowId) {
    if (windowId < FirstControlId || windowId >= FirstControlId + static_cast<int>(ControlCount))
        return std::nullopt;
    // Undoes WindowIdOf only while the rows of Controls() stand in the order of IndexOf.
    return Controls()[static_cast<std::size_t>(windowId - FirstControlId)].id;
}

int ClampedScroll(int position, int extent, int page) {
    // With an extent of 300 and a page of 500 the upper bound is 0, not -200; std::clamp needs
    // bounds in order.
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
