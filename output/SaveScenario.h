#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

class ScenarioText;

// A failure of a command, carrying the message shown to the user.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Writes the text to the file named by the file-name box's text plus ".scn". The text is
// fetched only once the file could be created. Throws CommandError with
// "Cannot create file <path>" or "Stream write error". A regular file is replaced at once,
// so a failed write leaves an existing file as it was and a new one not there at all; a
// device or pipe, and a file that can only be written in place, get the text in place.
void SaveScenario(const QString& filenameText, const std::function<QByteArray()>& fullText);
void SaveScenario(const QString& filenameText, const ScenarioText& text);
