#pragma once

#include <windows.h>

#include <string>

// Shows a failure's message in the window's error box with the full-stop rule: captioned with
// the application's title, owned by the window, which takes no input until OK.
void ShowCommandFailure(HWND window, const std::string& title, const std::string& message);
