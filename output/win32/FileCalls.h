#pragma once

#include "FileSystem.h"

#include <memory>

// The Windows file calls. An existing file is replaced by a complete temporary that takes its
// attributes, owner and access rights; with `replaceExisting` false it is always written in
// place instead, behind a backup.
std::unique_ptr<FileSystem> MakeWin32FileSystem(bool replaceExisting = true);

// False under Wine: whatever access rights a replacement is given, and whichever call replaces
// a file, Wine gives it a Linux mode of its own making (a private 600 file became 775, 664 became
// 644), since its rights cannot tell those modes apart. Only the file itself keeps its mode, so
// the platform's file system writes an existing file in place there.
bool ReplacementKeepsTheMode();
