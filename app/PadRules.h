#pragma once

#include <optional>
#include <string>
#include <string_view>

// The pad field's rules, whatever control shows it.

// Whether typed printable characters are taken: digits, "+", "-" and the decimal separator.
// Control keys (Backspace, the clipboard shortcuts) are the window's to pass on.
bool PadTakesTyped(std::string_view typed, std::string_view decimalSeparator);

// The text after an arrow step: the current number (a text that is no integer counts as the
// lower bound) plus `steps`, limited to the bounds, in plain decimal.
std::string PadStepped(std::string_view text, int steps);

// The text to put in the field when the focus leaves it: the nearest bound for an integer
// outside the bounds; nothing for any other text, which stays as it is.
std::optional<std::string> PadTextOnLeave(std::string_view text);
