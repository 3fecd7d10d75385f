#include "ScenarioText.h"

#include "LineBreaks.h"
#include "TextArea.h"

void ScenarioText::AppendLine(std::string_view line) {
    std::string added;
    added.reserve(line.size() + 2);
    // Only the end of the text decides, so an append costs the same on any length of text.
    if (EndsAtLineStart(area_.Tail(2))) {
        added.append(line);
        added.append("\r\n");
    } else {
        added.append("\r\n");
        added.append(line);
    }
    area_.AppendAtEnd(added);
}

void ScenarioText::ClearAll() {
    area_.Clear();
}

std::string ScenarioText::FullText() const {
    return area_.Text();
}
