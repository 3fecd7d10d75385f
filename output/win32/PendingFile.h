// A file of the Windows save's own, marked for deletion on its own handle from the moment it
// exists until its text is complete and flushed: a process that dies at any point leaves no
// half-written one behind.
#pragma once

#include "FileIo.h"

#include <string>
#include <utility>

namespace filesave {

// Sets or clears the file's deletion when its last handle closes; needs the DELETE right.
inline bool MarkForDeletion(HANDLE h, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) !=
           0;
}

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

// A name of ours that another file has taken first: another draw is worth a try.
inline bool NameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

} // namespace filesave
