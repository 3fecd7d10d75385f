/*
 * Turns exceptions into the words that a failure box shows, and shortens a text that is too long
 * for its box. The two functions for the current failure read the exception in flight, so they
 * have to run while it is being handled.
 */
#include "FailureText.h"

#include "CommandError.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

std::string WithFullStop(std::string_view message) {
    std::string shown(message);
    // Without the cast, a byte above 0x7F would be negative where char is signed, and a message
    // ending in such a letter would get no full stop. A final '!' or ')' lies below '.' and gets
    // none either.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

std::string FittedFailureText(std::string_view text, std::size_t maxBytes, Charset charset) {
    if (text.size() <= maxBytes)
        return std::string(text);
    constexpr std::string_view ellipsis = "...";
    const std::size_t kept = maxBytes > ellipsis.size() ? maxBytes - ellipsis.size() : 0;
    // The odd byte goes to the start: 20 bytes cut to 10 keep 7, so `head` is 4 and `tail` is 20 -
    // 3 = 17.
    std::size_t head = (kept + 1) / 2;
    std::size_t tail = text.size() - (kept - head);
    // In UTF-8 both cuts go before a character's first byte, never inside it.
    const auto inside = [&](std::size_t at) {
        return charset == Charset::Utf8 && at < text.size() &&
               (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    // The start only shrinks and the tail only moves on, so the result never exceeds `maxBytes`.
    while (head > 0 && inside(head))
        --head;
    while (inside(tail))
        ++tail;
    std::string fitted(text.substr(0, head));
    fitted.append(ellipsis).append(text.substr(tail));
    return fitted;
}

std::string FittedFailureText(std::string_view text, std::size_t maxBytes, Charset charset,
                              const std::function<bool(const std::string&)>& fits) {
    std::string longest = FittedFailureText(text, maxBytes, charset);
    if (fits(longest))
        return longest;
    // The longest that fits, by halving: a shorter fitted text never needs more room.
    std::size_t low = 5;
    // `high` starts at the length just refused, while `low` is the floor, returned even if `fits`
    // was never asked about it.
    std::size_t high = longest.size();
    while (low + 1 < high) {
        const std::size_t middle = low + (high - low) / 2;
        (fits(FittedFailureText(text, middle, charset)) ? low : high) = middle;
    }
    return FittedFailureText(text, low, charset);
}

std::string StartupFailureText(std::string_view typeName, std::string_view module,
                               std::uintptr_t address, std::string_view message) {
    char hex[9];
    // The mask leaves 32 bits, so eight digits and the closing null fill `hex` exactly.
    std::snprintf(hex, sizeof hex, "%08llX",
                  static_cast<unsigned long long>(address & 0xffffffffu));
    std::string text = "Exception ";
    text.append(typeName).append(" in module ").append(module).append(" at ").append(hex);
    text.append(".\n").append(message);
    if (!message.empty() && message.back() != '.')
        text += '.';
    return text;
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

std::string CurrentFailureMessage() {
    try {
        // Rethrowing lets the handlers below sort the exception by type; with none in flight this
        // ends the program. std::bad_alloc has to stand before its base std::exception, or its own
        // wording would never be reached.
        throw;
    } catch (const CommandError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure";
    }
}

std::string CurrentFailureTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? ReadableTypeName(*type) : "unknown";
}
