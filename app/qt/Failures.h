#pragma once

#include "FailureText.h"

#include <string>
#include <string_view>
#include <utility>

class QWidget;

// Turns every character of a UTF-8 name after the first into lower case, beyond ASCII too.
std::string QtLowerAfterFirst(std::string_view name);
// The title of this program, from its own executable.
std::string ApplicationTitle();

// Shows a failure's message in a critical box, modal to the window, with the full-stop rule.
void ShowCommandFailure(QWidget* window, const std::string& message);

// Runs one command, its failure shown over the window (RunShowingFailure).
template <class Command> void RunReported(QWidget* window, Command&& command) noexcept {
    RunShowingFailure(std::forward<Command>(command), [window](const std::string& message) {
        ShowCommandFailure(window, message);
    });
}
