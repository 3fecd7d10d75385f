#pragma once

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

// The scenario being composed. The text area holds the only copy of the text; this class
// only knows how to append to it, clear it and read it back exactly as it will be saved.
class ScenarioText {
public:
    explicit ScenarioText(QPlainTextEdit& memo) : memo_(memo) {}

    // Adds one line at the very end, first ending an unterminated last line.
    void AppendLine(const QString& line);
    // Empties the text and its undo history.
    void ClearAll();
    // The whole text in UTF-8, every paragraph break as CR LF, nothing else changed.
    QByteArray FullText() const;

private:
    QPlainTextEdit& memo_;
};
