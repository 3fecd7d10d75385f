#pragma once

#include <string_view>

class ScenarioText;

// The fixed blocks of a scenario. Each command gets the field texts as read at the click.
void AddDescription(ScenarioText& text, std::string_view description);
void SetMjd(ScenarioText& text, std::string_view mjd);
void BeginShips(ScenarioText& text);
void EndShips(ScenarioText& text);
void ClearScenario(ScenarioText& text);
