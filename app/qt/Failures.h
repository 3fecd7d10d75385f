#pragma once

#include <QString>

#include <cstdint>
#include <typeinfo>

class QWidget;

// The text shown for a failed command: a full stop follows when the message is not empty and
// its last character has a code above that of the full stop.
QString WithFullStop(const QString& message);

// The title from an executable's path: its file name cut before the first dot, every
// character after the first in lower case.
QString TitleFromPath(const QString& executablePath);
// The title of this program, from its own executable.
QString ApplicationTitle();
// The window caption: the title, a run of blanks and the credit line.
QString WindowCaption(const QString& title);

// The text of the box for a failure before the event loop. Only a final full stop keeps the
// message from getting one.
QString StartupFailureText(const QString& typeName, const QString& module, std::uintptr_t address,
                           const QString& message);

// A type's name as written in the source.
QString ReadableTypeName(const std::type_info& type);

// Within a catch block: the message and the readable type name of the exception in flight.
QString CurrentFailureMessage();
QString CurrentFailureTypeName();

// Shows a failed command's message in a critical box, modal to the window.
void ShowCommandFailure(QWidget* window, const QString& message);

// Runs one command. This is the only catch point for failures of commands: whatever leaves
// the command is shown over the window and goes no further, so nothing unwinds through the
// event loop.
template <class Command> void RunReported(QWidget* window, Command&& command) noexcept {
    try {
        QString message;
        try {
            command();
            return;
        } catch (...) {
            message = CurrentFailureMessage();
        }
        // Shown outside the handler, so the failed exception is gone while the box is up.
        ShowCommandFailure(window, message);
    } catch (...) {
        // Not even the box could be shown (memory exhausted); the window goes on as it is.
    }
}
