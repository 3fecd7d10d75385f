#pragma once

#include "FileSystem.h"

#include <memory>

// The POSIX file calls of a save, and the create step that opens its target. Temporaries are
// unnamed files where the system offers them, so that a save cut short leaves nothing behind;
// `unnamedTemporaries` false always names them, as on a file system without unnamed files.
std::unique_ptr<FileSystem> MakePosixFileSystem(bool unnamedTemporaries = true);
