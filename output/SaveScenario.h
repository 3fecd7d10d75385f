#pragma once

#include "CommandError.h"

#include <functional>
#include <string>
#include <string_view>

class FileSystem;
class ScenarioText;

// Writes the text to the file named by the file-name box's text plus ".scn". The text is
// fetched only once the file could be created. Throws CommandError with
// "Cannot create file <path>" or "Stream write error".
void SaveScenario(std::string_view filenameText, const std::function<std::string()>& fullText,
                  FileSystem& files);
void SaveScenario(std::string_view filenameText, const std::function<std::string()>& fullText);
void SaveScenario(std::string_view filenameText, const ScenarioText& text);
