#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

// A font that the program made, deleted with its owner.
struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A window's device context with a font chosen, for measuring text.
class FontDC {
public:
    FontDC(HWND hwnd, HFONT font)
        : hwnd_(hwnd), dc_(GetDC(hwnd)), previous_(SelectObject(dc_, font)) {}
    ~FontDC() {
        SelectObject(dc_, previous_);
        ReleaseDC(hwnd_, dc_);
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ previous_;
};
