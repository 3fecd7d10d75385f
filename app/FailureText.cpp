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
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

std::string StartupFailureText(std::string_view typeName, std::string_view module,
                               std::uintptr_t address, std::string_view message) {
    char hex[9];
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
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

std::string CurrentFailureMessage() {
    try {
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
