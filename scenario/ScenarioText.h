#pragma once

#include <string>
#include <string_view>

class TextArea;

// The scenario being composed. The text area holds the only copy of the text; this class
// keeps the rules for appending to it, clearing it and reading it back as it will be saved.
class ScenarioText {
public:
    explicit ScenarioText(TextArea& area) : area_(area) {}

    // Adds one line at the very end, first ending an unterminated last line.
    void AppendLine(std::string_view line);
    // Empties the text and its undo history.
    void ClearAll();
    // The whole text, every line break as CR LF, nothing else changed.
    std::string FullText() const;

private:
    TextArea& area_;
};
