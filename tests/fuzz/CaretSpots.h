#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// Where the characters of a saved text (UTF-8, CR LF breaks) start, as byte offsets and as caret
// positions in the Qt text area, which counts a line break as one and a character beyond the BMP
// as two. The last spot is the end of the text.
struct CaretSpot {
    std::size_t byte;
    long long unit;
};

inline std::vector<CaretSpot> CaretSpotsOf(const std::string& text) {
    std::vector<CaretSpot> spots;
    long long unit = 0;
    for (std::size_t i = 0; i < text.size();) {
        spots.push_back({i, unit});
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t width = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (text.compare(i, 2, "\r\n") == 0)
            width = 2;
        unit += width == 4 ? 2 : 1;
        i += width;
    }
    spots.push_back({text.size(), unit});
    return spots;
}

// The spot at a caret position that one of the spots holds.
inline const CaretSpot& CaretSpotAt(const std::vector<CaretSpot>& spots, long long unit) {
    return *std::lower_bound(spots.begin(), spots.end(), unit,
                             [](const CaretSpot& s, long long u) { return s.unit < u; });
}
