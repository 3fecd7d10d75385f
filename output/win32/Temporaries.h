// The Windows save's own files: the temporary that replaces the target, what the temporary
// takes over from it, and the backup of an in-place write. Each is marked for deletion on its
// own handle from the moment it exists until its text is complete and flushed: a process
// that dies at any point leaves no half-written one behind.
#pragma once

#include "FileIo.h"

#include <string>
#include <string_view>
#include <utility>

namespace filesave {

// Sets or clears the file's deletion when its last handle closes; needs the DELETE right.
bool MarkForDeletion(HANDLE h, bool remove);

inline HANDLE CreateNewUnshared(const std::string& path, DWORD access,
                                SECURITY_ATTRIBUTES* security) {
    return CreateFileA(path.c_str(), access, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}
inline HANDLE CreateNewUnshared(const std::wstring& path, DWORD access,
                                SECURITY_ATTRIBUTES* security) {
    return CreateFileW(path.c_str(), access, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}
inline void DeleteByName(const std::string& path) {
    DeleteFileA(path.c_str());
}
inline void DeleteByName(const std::wstring& path) {
    DeleteFileW(path.c_str());
}

// A file made new and unshared at an ANSI or a wide path, that vanishes with its handle until
// Keep. Closed while kept, it stays.
template <class Path> class PendingFile {
public:
    // False with the system's reason in `error`; ERROR_CANNOT_MAKE when it could be made but
    // not marked, and is gone again. Without `security` it gets what its folder passes on.
    bool Create(Path path, DWORD access, DWORD& error, SECURITY_ATTRIBUTES* security = nullptr) {
        Remove();
        path_ = std::move(path);
        const HANDLE made = CreateNewUnshared(path_, access, security);
        if (made == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            return false;
        }
        file_ = Handle(made);
        // Only a kill in this very moment could leave it behind.
        marked_ = MarkForDeletion(file_.get(), true);
        if (marked_)
            return true;
        Remove();
        error = ERROR_CANNOT_MAKE;
        return false;
    }

    HANDLE get() const { return file_.get(); }
    explicit operator bool() const { return static_cast<bool>(file_); }
    const Path& path() const { return path_; }

    // From now on the file outlives its handle. False, with the system's reason as the last
    // error, when it stays marked.
    bool Keep() {
        if (!MarkForDeletion(file_.get(), false))
            return false;
        marked_ = false;
        return true;
    }
    // Marked again, as when what it was kept for did not happen.
    void Unkeep() { marked_ = MarkForDeletion(file_.get(), true); }

    // Closes the handle: a marked file goes with it, a kept one stays.
    void Close() { file_.Close(); }

    // Deletes the file, kept or not.
    void Remove() {
        if (!file_)
            return;
        if (!marked_)
            marked_ = MarkForDeletion(file_.get(), true);
        file_.Close();
        if (!marked_)
            DeleteByName(path_);
    }

private:
    Handle file_;
    Path path_;
    bool marked_ = false;
};

// A temporary beside the target, locked like it, that vanishes with its handle until Publish
// gives it the target's name.
class Temporary {
public:
    Temporary() = default;
    Temporary(Temporary&&) = default;
    Temporary& operator=(Temporary&& other) noexcept {
        if (this != &other) {
            Discard();
            file_ = std::move(other.file_);
        }
        return *this;
    }
    ~Temporary() { Discard(); }

    // Makes one in the folder of `path`; false when the folder refuses.
    bool Make(const std::string& path);
    HANDLE get() const { return file_.get(); }
    explicit operator bool() const { return static_cast<bool>(file_); }

    // Renames it, with its complete text, to the full path `name` in its folder, over a file
    // there when `replace`. False with the system's reason when refused; it stays marked then.
    bool Publish(const std::wstring& name, bool replace, DWORD& error);

private:
    void Discard() { file_.Remove(); }

    PendingFile<std::string> file_;
};

// Gives the temporary what the file has besides its content: the attributes, the owner and
// group, and the access rights (protected or inherited as the file's are). False when it
// cannot take them all, as another user's owner needs a privilege to set.
bool TakeOver(HANDLE file, DWORD attributes, HANDLE temp);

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
    bool KeepAt(const std::wstring& folder, const std::wstring& named, std::string_view earlier);

    PendingFile<std::wstring> file_;
};

} // namespace filesave
