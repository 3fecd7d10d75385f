#pragma once

#include "LineBreaks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

// The text shown for a failed command: a full stop follows when the message is not empty and
// its last character has a code above that of the full stop.
std::string WithFullStop(std::string_view message);

// A failure text as a box can take it: whole when it has at most `maxBytes` bytes, otherwise
// its start and its end with "..." between, `maxBytes` bytes in all (fewer when a UTF-8
// character would be cut). The message's wording at the start and its full stop at the end
// stay; a long path loses its middle. `maxBytes` is at least 5.
std::string FittedFailureText(std::string_view text, std::size_t maxBytes, Charset charset);
// The same, as long as `fits` accepts it too (at the least the ellipsis and a byte either
// side): for a box whose room depends on the screen and the font.
std::string FittedFailureText(std::string_view text, std::size_t maxBytes, Charset charset,
                              const std::function<bool(const std::string&)>& fits);

// The text of the box for a failure before the event loop. Only a final full stop keeps the
// message from getting one. The address is shown as eight hexadecimal digits.
std::string StartupFailureText(std::string_view typeName, std::string_view module,
                               std::uintptr_t address, std::string_view message);

// A type's name as written in the source.
std::string ReadableTypeName(const std::type_info& type);

// Within a catch block: the message and the readable type name of the exception in flight.
// Memory running out reads "Out of memory".
std::string CurrentFailureMessage();
std::string CurrentFailureTypeName();

// Runs one command or a control's rule: the catch point for whatever it raises, in every
// window. A failure's message goes to `show`, the window's own box, outside the handler, so
// that the failed exception is gone while the box is up; nothing goes further, so nothing
// unwinds through the toolkit's or the system's code.
template <class Command, class Show>
void RunShowingFailure(Command&& command, Show&& show) noexcept {
    try {
        std::string message;
        try {
            command();
            return;
        } catch (...) {
            try {
                message = CurrentFailureMessage();
            } catch (...) {
                message = "Out of memory"; // short enough to need no memory of its own
            }
        }
        show(message);
    } catch (...) {
        // Not even the box could be shown (memory exhausted); the window goes on as it is.
    }
}
