#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The landing pad field holds a number within these bounds.
constexpr std::int32_t PadMin = 1;
constexpr std::int32_t PadMax = 5;

// Reads the whole text as a 32-bit signed integer: leading blanks, at most one sign, decimal
// digits; or, unsigned, "$", "x", "X", "0x" or "0X" and hexadecimal digits. Anything else,
// including a value outside the 32-bit range, is no integer.
std::optional<std::int32_t> ParsePadNumber(std::string_view text);

// Limits a number to PadMin..PadMax.
std::int32_t ClampPad(std::int32_t value);

// The pad number a text stands for: an integer limited to the bounds, anything else PadMin.
std::int32_t PadValue(std::string_view text);
