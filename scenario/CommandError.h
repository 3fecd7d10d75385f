#pragma once

#include <stdexcept>
#include <string>

// A failure of a command, carrying the message shown to the user.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    // The message exactly as built; it may hold any byte, a NUL included.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};
