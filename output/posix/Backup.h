// The backup of a file written in place, and the user's own folder where it goes when the
// file's folder cannot hold it.
#pragma once

#include "FileIo.h"

#include <string>
#include <string_view>

namespace filesave {

// The user's own folder for the program's state, where a backup goes when the file's folder
// cannot hold one: $XDG_STATE_HOME/scenario-composer, by default
// ~/.local/state/scenario-composer. Empty when neither variable gives an absolute path.
std::string StateFolderPath();

// The folder at the absolute `path`, made where missing (private), when no one but root and
// `user` can change the way to it: every folder on the way owned by one of them and writable by
// no one else, or sticky; every link on the way made by one of them. The folder itself must be
// a real folder of `user`'s that no one else may write to; it is made readable by `user`
// alone. An invalid descriptor otherwise.
Fd OpenStateFolder(const std::string& path, uid_t user);

// A complete, synced copy of a file's earlier content, kept while an in-place write runs;
// destroyed without Drop, it stays for the user.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // Beside the file `name` in `folder` as ".scn-backup-XXXXXXXX", or, where its folder does
    // not allow one (no write right, no room), in the user's state folder. False when neither
    // can hold it.
    bool Keep(int folder, const std::string& name, std::string_view earlier, bool mayBeUnnamed);

    // Deletes the copy, once the file holds a whole text again.
    void Drop();

private:
    bool keepAt(int folder, const std::string& named, std::string_view earlier, bool mayBeUnnamed);

    Fd stateFolder_;
    int folder_ = -1;  // the file's folder or stateFolder_
    std::string name_; // its name there; empty: none
};

} // namespace filesave
