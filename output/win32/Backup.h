// The backup of a file written in place on Windows.
#pragma once

#include "PendingFile.h"

#include <string>
#include <string_view>

namespace filesave {

// A complete, flushed copy of a file's earlier content, kept locked while an in-place write
// runs and deleted through its handle afterwards; a process that dies leaves it for the user.
// Only the saving user may open it, whatever its folder would pass on: the file it copies may
// have been private.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    ~Backup() = default; // closed kept: it stays

    // Writes `earlier` beside the file at `path`, or else in the program's own local folder;
    // false where neither takes it.
    bool Keep(const std::string& path, std::string_view earlier);

    // Deletes the copy, once the file holds a whole text again.
    void Drop() { file_.Remove(); }

private:
    bool keepAt(const std::wstring& folder, const std::wstring& named, std::string_view earlier);

    PendingFile<std::wstring> file_;
};

} // namespace filesave
