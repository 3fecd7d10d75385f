// The Windows save's temporary beside the target, and what it takes over from the file it
// replaces.
#pragma once

#include "PendingFile.h"

#include <string>

namespace filesave {

// A temporary beside the target, locked like it, that vanishes with its handle until Publish
// gives it the target's name.
class Temporary {
public:
    Temporary() = default;
    Temporary(Temporary&&) = default;
    Temporary& operator=(Temporary&& other) noexcept {
        if (this != &other) {
            discard();
            file_ = std::move(other.file_);
        }
        return *this;
    }
    ~Temporary() { discard(); }

    // Makes one in the folder of `path`; false when the folder refuses.
    bool Make(const std::string& path);
    HANDLE get() const { return file_.get(); }
    explicit operator bool() const { return static_cast<bool>(file_); }

    // Renames it, with its complete text, to the full path `name` in its folder, over a file
    // there when `replace`. False with the system's reason when refused; it stays marked then.
    bool Publish(const std::wstring& name, bool replace, DWORD& error);

private:
    void discard() { file_.Remove(); }

    PendingFile<std::string> file_;
};

// Gives the temporary what the file has besides its content: the attributes, the owner and
// group, and the access rights (protected or inherited as the file's are). False when it
// cannot take them all, as another user's owner needs a privilege to set.
bool TakeOver(HANDLE file, DWORD attributes, HANDLE temp);

} // namespace filesave
