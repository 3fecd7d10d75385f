#pragma once

#include "FailureText.h"

#include <string>
#include <string_view>

class QWidget;

// Turns every character of a UTF-8 name after the first into lower case, beyond ASCII too.
std::string QtLowerAfterFirst(std::string_view name);
// The title of this program, from its own executable.
std::string ApplicationTitle();

// Shows a failure's message in a critical box, modal to the window, with the full-stop rule.
void ShowCommandFailure(QWidget* window, const std::string& message);

// Runs one command. This is the catch point for failures of commands: whatever leaves the
// command is shown over the window and goes no further, so nothing unwinds through the
// toolkit's signal code.
template <class Command> void RunReported(QWidget* window, Command&& command) noexcept {
    try {
        std::string message;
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
