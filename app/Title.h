#pragma once

#include <string>
#include <string_view>

// Turns every character of a name after the first into lower case, in the platform's
// character set.
using LowerAfterFirst = std::string (*)(std::string_view name);

// The same for ASCII letters only; every other byte stays.
std::string AsciiLowerAfterFirst(std::string_view name);

// The title from an executable's path: its file name (after the last of `separators`) cut
// before the first dot, every character after the first in lower case.
std::string TitleFromPath(std::string_view executablePath, std::string_view separators,
                          LowerAfterFirst lower);

// The window caption: the title, a run of 30 blanks and the credit line.
std::string WindowCaption(std::string_view title);
