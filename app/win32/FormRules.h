#pragma once

#include "ControlTable.h"

#include <cstddef>
#include <optional>
#include <vector>

// The Windows window's rules that need no window: where a control stands at a given density,
// how far the client area can scroll, how the window is first shown and which window id a
// control has.

// A length of the 96-dots-per-inch layout at `dpi`.
int Scaled(int length, int dpi);
Rect Scaled(const Rect& rect, int dpi);

// How far the controls reach: the largest right and bottom edge.
struct Extent {
    int width;
    int height;
};
Extent ControlsExtent(const std::vector<Rect>& rects);

// A control's window id, by which WM_COMMAND names it: 100 and the place of its row in the
// table, clear of IDOK and IDCANCEL.
constexpr int FirstControlId = 100;
int WindowIdOf(ControlId id);
// The control that has the window id; none for an id that is no control's.
std::optional<ControlId> ControlOfWindowId(int windowId);

// The scroll position kept within 0 .. extent - page (never below 0).
int ClampedScroll(int position, int extent, int page);

// How the window is first shown for the start request that the program was given.
enum class StartState { Normal, Maximized, MinimizedInactive };
// Maximised for SW_SHOWMAXIMIZED (3), minimised and inactive for SW_SHOWMINNOACTIVE (7), and
// in the normal state for every other request, hidden and minimised ones included.
StartState StartStateFor(int showRequest);

// The longest text that MessageBoxA takes: it converts the text into a counted UTF-16 string
// of at most 32,767 units with its terminator, and a longer one fails there (Wine then shows
// an empty box and frees a string that it never made).
constexpr std::size_t MessageBoxTextLimit = 32766;
