#pragma once

#include "LineBreaks.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What a failure box can show, as the window measures it on its own font and screen.
struct FailureBoxRoom {
    std::size_t lines = 1;        // lines of text the box can show
    std::size_t maxBytes = 32766; // the most text the box takes in all
    // Whether one line fits the box's width (a line never holds a line break).
    std::function<bool(std::string_view line)> fitsLine;
};

// A failure text laid out for a box that breaks lines after blanks only, so that the user
// sees it whole wherever the box can hold it: the text on as many lines as it needs, each
// broken after a blank or a path separator ('/' or '\'), or anywhere within a part too long
// for a line (such a part starts on the line before it). The box breaks after a blank by
// itself; every other break is a line feed put in, and nothing else changes. A text too long
// for the room is cut in its middle with "...", the longest that fits, keeping its start, its
// end and the last separator (the one before the file name) in view: the cut moves to one side
// of that separator, or, where neither side can spare it, one cut goes on each side.
// A UTF-8 character is never broken or cut; an 8-bit code page's bytes are characters.
std::string FailureLines(std::string_view text, Charset charset, const FailureBoxRoom& room);

// The text cut in its middle to keep `keep` bytes of it, as above (before laying it out).
std::string FailureTextCut(std::string_view text, std::size_t keep, Charset charset);
