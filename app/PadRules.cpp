/*
 * Decides which typed text a number field takes, how a step changes its number, and what replaces
 * an out-of-range one. Typing is checked by character only, so "1-+2" passes.
 */
#include "PadRules.h"

#include "PadNumber.h"

#include <algorithm>

bool PadTakesTyped(std::string_view typed, std::string_view decimalSeparator) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if ((c >= '0' && c <= '9') || c == '+' || c == '-')
            continue;
        // An empty separator would match everywhere, and its size less one would wrap round.
        if (!decimalSeparator.empty() &&
            typed.substr(i, decimalSeparator.size()) == decimalSeparator) {
            // The loop's own increment steps over the separator's last byte.
            i += decimalSeparator.size() - 1;
            continue;
        }
        return false;
    }
    return true;
}

std::string PadStepped(std::string_view text, int steps) {
    // Wide enough that no step count can overflow before the bounds apply.
    const long long next = static_cast<long long>(PadValue(text)) + steps;
    return std::to_string(std::clamp<long long>(next, PadMin, PadMax));
}

std::optional<std::string> PadTextOnLeave(std::string_view text) {
    const std::optional<std::int32_t> number = ParsePadNumber(text);
    if (!number || ClampPad(*number) == *number)
        return std::nullopt;
    return std::to_string(ClampPad(*number));
}
