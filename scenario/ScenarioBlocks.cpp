/*
 * Writes the fixed blocks line by line through ScenarioText, so they land at the end of whatever
 * text is there. BeginShips and EndShips write the two halves of one block, and the caller appends
 * the vessel entries between them.
 */
#include "ScenarioBlocks.h"

#include "ScenarioText.h"

#include <string>

void AddDescription(ScenarioText& text, std::string_view description) {
    text.AppendLine("BEGIN_DESC");
    text.AppendLine(description);
    text.AppendLine("END_DESC");
    text.AppendLine("");
}

void SetMjd(ScenarioText& text, std::string_view mjd) {
    text.AppendLine("BEGIN_ENVIRONMENT");
    text.AppendLine("  System Sol");
    text.AppendLine(std::string("  Date MJD ").append(mjd));
    text.AppendLine("END_ENVIRONMENT");
    text.AppendLine("");
}

void BeginShips(ScenarioText& text) {
    text.AppendLine("BEGIN_SHIPS");
}

void EndShips(ScenarioText& text) {
    text.AppendLine("END_SHIPS");
    text.AppendLine("");
}

void ClearScenario(ScenarioText& text) {
    text.ClearAll();
}
