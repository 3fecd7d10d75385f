// Pad number conversion against a reference written another way: the text is split into its
// parts first, and the range is checked on the digit string before any arithmetic.
#include "PadNumber.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isDigitOf(char c, int base) {
    if (c >= '0' && c <= '9')
        return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Magnitude of a digit string if it fits in `max`, else nothing.
std::optional<std::uint64_t> magnitude(std::string digits, int base, std::uint64_t max) {
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [base](char c) { return isDigitOf(c, base); }))
        return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : digits)
        v = v * base + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (v > max)
        return std::nullopt;
    return v;
}

std::optional<std::int32_t> reference(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    const std::string s = text.substr(start);
    for (const std::string prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.compare(0, prefix.size(), prefix) == 0) {
            const auto v = magnitude(s.substr(prefix.size()), 16, 0x7fffffff);
            if (v)
                return static_cast<std::int32_t>(*v);
            // "0x" with no hex digits after it is not a number in any form.
            return std::nullopt;
        }
    }
    const bool negative = s[0] == '-';
    const std::string digits = (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
    const auto v = magnitude(digits, 10, negative ? 2147483648u : 2147483647u);
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*v)
                                              : static_cast<std::int64_t>(*v));
}

void check(std::string_view text) {
    const std::optional<std::int32_t> want = reference(std::string(text));
    const std::optional<std::int32_t> got = ParsePadNumber(text);
    const std::int32_t pad = PadValue(text);
    const std::int32_t wantPad = want ? std::clamp(*want, 1, 5) : 1;
    if (got != want || pad != wantPad) {
        std::fprintf(stderr, "text '%.*s': got %s%d, expected %s%d, pad %d, expected %d\n",
                     static_cast<int>(text.size()), text.data(), got ? "" : "none ",
                     got.value_or(0), want ? "" : "none ", want.value_or(0), pad, wantPad);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
