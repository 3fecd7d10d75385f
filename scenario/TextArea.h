#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The window's text area, which holds the only copy of the scenario text. Each window
// implements it over its own control; the tests' StringTextArea implements it over a string.
// Text goes in and out as 8-bit characters, every line break as CR LF.
class TextArea {
public:
    virtual ~TextArea() = default;

    // The last `count` bytes of Text(), or all of it when it is shorter.
    virtual std::string Tail(std::size_t count) const = 0;
    // Adds `text` at the very end as one edit that cannot be undone; drops any selection, puts
    // the caret right after the added text and scrolls it into view.
    virtual void AppendAtEnd(std::string_view text) = 0;
    // Empties the text and its undo history; the caret goes to the start.
    virtual void Clear() = 0;
    // The whole text. Changes nothing, the caret and the selection included.
    virtual std::string Text() const = 0;
};
