#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The full path of a module's file; empty when the system cannot tell it.
std::string ModulePath(HMODULE module);

// Turns every character of a name after the first into lower case, in the system's ANSI code
// page, as the rest of the text is.
std::string CharLowerAfterFirst(std::string_view name);

// Within a catch block, for a failure before the event loop runs: shows it in the "Application
// Error" box and returns the exit code for it. The code address is counted from the start of
// the module whose code raised it, where the throw was seen.
int ReportStartupFailure() noexcept;
