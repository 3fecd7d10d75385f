#pragma once

#include "ControlTable.h"
#include "FontDC.h"

#include <windows.h>

#include <vector>

// The density of the window, or of the system before the window exists.
int DpiOf(HWND hwnd);
// The outer size of a window of `style` whose client area is `width` by `height` at `dpi`.
RECT FrameForClient(int width, int height, DWORD style, int dpi);

// The window's client area as the table lays it out at the window's density: each control at
// its place and in the font, the whole scrolled by the window's bars when the window is smaller,
// so that no control ever moves against another.
class ScrolledClient {
public:
    // Over the built window `hwnd` at `dpi`. Throws when the system refuses the font.
    ScrolledClient(HWND window, HINSTANCE instance, int dpi);

    int Dpi() const { return dpi_; }
    HFONT Font() const { return font_.get(); }

    // Makes the control of a row of the table, at its place and in the font. Throws when the
    // system refuses it.
    HWND Add(const ControlSpec& spec, int id, const FontDC& dc);
    // Places a window at `r` of the content, as scrolled now.
    void Move(HWND hwnd, const Rect& r) const;

    // Scrolls to the start, then takes the font and places every control anew at `dpi`;
    // Finish follows once every control is in place.
    void SetDpi(int dpi);
    // The scroll range for where the controls reach, and a repaint.
    void Finish();

    // For a change of the window's size, and the window's own scroll bars' requests.
    void UpdateScrollBars();
    void ScrollBy(int bar, WPARAM request);

private:
    struct Placed {
        const ControlSpec* spec;
        HWND hwnd;
        Rect rect; // in the content, before scrolling
    };

    void makeFont();
    Rect placeOf(const ControlSpec& spec, const FontDC& dc) const;
    int windowHeightOf(const ControlSpec& spec, const Rect& r) const;
    void fitSelector(HWND combo, int closedHeight);
    void scrollTo(int x, int y);

    HWND window_;
    HINSTANCE instance_;
    int dpi_;
    FontHandle font_;
    std::vector<Placed> placed_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int extentWidth_ = 0;
    int extentHeight_ = 0;
    bool updatingScroll_ = false;
};
