#include "ScenarioBlocks.h"

#include "ScenarioText.h"

void AddDescription(ScenarioText& text, const QString& description) {
    text.AppendLine(QStringLiteral("BEGIN_DESC"));
    text.AppendLine(description);
    text.AppendLine(QStringLiteral("END_DESC"));
    text.AppendLine(QString());
}

void SetMjd(ScenarioText& text, const QString& mjd) {
    text.AppendLine(QStringLiteral("BEGIN_ENVIRONMENT"));
    text.AppendLine(QStringLiteral("  System Sol"));
    text.AppendLine(QStringLiteral("  Date MJD ") + mjd);
    text.AppendLine(QStringLiteral("END_ENVIRONMENT"));
    text.AppendLine(QString());
}

void BeginShips(ScenarioText& text) {
    text.AppendLine(QStringLiteral("BEGIN_SHIPS"));
}

void EndShips(ScenarioText& text) {
    text.AppendLine(QStringLiteral("END_SHIPS"));
    text.AppendLine(QString());
}

void ClearScenario(ScenarioText& text) {
    text.ClearAll();
}
