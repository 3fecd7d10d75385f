// The POSIX save's own files beside the target: the temporary that replaces it, what the
// temporary takes over from it, and the backup of an in-place write.
#pragma once

#include "FileIo.h"

#include <string>
#include <string_view>

namespace filesave {

// A file of our own in the folder: unnamed where the system allows, else under a random name.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { Discard(); }

    // In `folder`, with `mode` less the umask, as a new file would have it.
    bool Make(int folder, mode_t mode, bool mayBeUnnamed);

    int fd() const { return fd_.get(); }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    // Puts the complete file under `name` in the folder. Without `replace` an existing name is
    // left alone and the call fails with EEXIST. On failure the temporary stays as it was.
    bool Publish(const std::string& name, bool replace);

    // Removes it, named or not; a published one is no longer ours.
    void Discard();

private:
    bool LinkUnnamed(const std::string& name);
    bool RenameNoReplace(const std::string& name);

    int folder_ = -1;
    Fd fd_;
    std::string name_; // empty while unnamed
};

// The replacement carries the target's owner, group, mode and extended attributes (access
// control lists among them), or it is not used.
bool TakeOverAttributes(int from, const struct stat& target, int to);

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
    bool KeepAt(int folder, const std::string& named, std::string_view earlier, bool mayBeUnnamed);

    Fd stateFolder_;
    int folder_ = -1;  // the file's folder or stateFolder_
    std::string name_; // its name there; empty: none
};

} // namespace filesave
