#pragma once

#include <QString>

class ScenarioText;

// The fixed blocks of a scenario. Each command gets the field texts as read at the click.
void AddDescription(ScenarioText& text, const QString& description);
void SetMjd(ScenarioText& text, const QString& mjd);
void BeginShips(ScenarioText& text);
void EndShips(ScenarioText& text);
void ClearScenario(ScenarioText& text);
