// The POSIX save's temporary beside the target, and what it takes over from the file it
// replaces.
#pragma once

#include "FileIo.h"

#include <string>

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

    int get() const { return fd_.get(); }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    // Puts the complete file under `name` in the folder. Without `replace` an existing name is
    // left alone and the call fails with EEXIST. On failure the temporary stays as it was.
    bool Publish(const std::string& name, bool replace);

    // Removes it, named or not; a published one is no longer ours.
    void Discard();

private:
    bool linkUnnamed(const std::string& name);
    bool renameNoReplace(const std::string& name);

    int folder_ = -1;
    Fd fd_;
    std::string name_; // empty while unnamed
};

// The replacement carries the target's owner, group, mode and extended attributes (access
// control lists among them), or it is not used.
bool TakeOverAttributes(int from, const struct stat& target, int to);

} // namespace filesave
