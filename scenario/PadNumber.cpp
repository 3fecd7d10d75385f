/*
 * Turns the text of a field into a 32-bit integer in one pass from left to right, then limits it
 * to the pad bounds. ParsePadNumber reports failure as an empty result, which PadValue replaces
 * with PadMin, so every text yields a number in range.
 */
#include "PadNumber.h"

#include <algorithm>
#include <climits>

namespace {

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // A digit too large for the base is refused here: 'a' is 10 in base 16 but -1 in base 10.
    return v < base ? v : -1;
}

} // namespace

std::optional<std::int32_t> ParsePadNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    bool sign = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        sign = true;
        ++i;
    }

    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (base == 16 && sign)
        return std::nullopt;
    // Blanks, a sign or a prefix with no digits after them are no integer, so "0x" fails while "0"
    // gives 0.
    if (i == n)
        return std::nullopt;

    // Accumulated in 64 bits and stopped as soon as it passes the 32-bit range.
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : std::int64_t{INT32_MAX};
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        // Cannot overflow 64 bits, since value is at most 2147483648 before each step.
        value = value * base + d;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ClampPad(std::int32_t value) {
    return std::clamp(value, PadMin, PadMax);
}

std::int32_t PadValue(std::string_view text) {
    // "9" gives 5, while "-3", "abc" and an empty text give 1.
    return ClampPad(ParsePadNumber(text).value_or(PadMin));
}
