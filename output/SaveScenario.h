#pragma once

#include "CommandError.h"
#include "FileSystem.h"

#include <functional>
#include <string>
#include <string_view>

// Writes the text to the file named by the file-name box's text plus ".scn". The text is
// fetched only once the file could be created. Throws CommandError with
// "Cannot create file <path>" or "Stream write error".
void SaveScenario(std::string_view filenameText, const std::function<std::string()>& fullText,
                  FileSystem& files = PlatformFileSystem());
