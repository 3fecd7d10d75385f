// Saving on Windows: the ANSI calls, the path exactly as typed, the bytes unconverted.
//
// Ways a save goes, decided when the target is opened:
// - a new name: the text goes to a temporary beside it, flushed, then moved to the name, so
//   the name appears only with the complete text;
// - an existing file: locked (share mode 0) while the text goes to a temporary beside it that
//   takes the file's attributes, owner and access rights, flushed, then renamed over it in one
//   step (MoveFileExA). ReplaceFileA would carry these over itself, but it is not one step: a
//   kill inside it left no file at all under the name, and Windows documents a failure of it
//   that does the same;
// - a file with other hard links, a file we may not rename over (no delete right), one whose
//   owner or rights the temporary cannot take, or a folder where no temporary can be made:
//   written in place, its earlier content kept in memory and put back if the write fails;
// - a device or pipe (NUL, COM1, \\.\pipe\...): written in place, never renamed over, and
//   given a few seconds to take the text.
#include "FileSystem.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The file is asked for with normal attributes; Windows refuses such files then, but Wine run
// as root opens them anyway, so the attributes are checked here as well.
constexpr DWORD kRefusedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class Handle {
public:
    Handle() = default;
    // Some calls give a null handle for failure, others INVALID_HANDLE_VALUE: both are empty.
    explicit Handle(HANDLE h) : h_(h ? h : INVALID_HANDLE_VALUE) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Opens with no sharing at all: while the save runs, no other program reads, writes or
// deletes the file. `error` gets the system's reason on failure.
Handle OpenUnshared(const std::string& path, DWORD access, DWORD disposition, DWORD& error) {
    HANDLE h =
        CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    return Handle(h);
}

bool SeekToStart(HANDLE h) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) != 0;
}

// WriteFile counts in DWORD; a text beyond that goes in pieces.
bool WriteAll(HANDLE h, std::string_view bytes) {
    constexpr size_t kPiece = 1u << 30;
    while (!bytes.empty()) {
        const DWORD asked = static_cast<DWORD>(bytes.size() < kPiece ? bytes.size() : kPiece);
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), asked, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A pipe or device that takes no text leaves WriteFile waiting for ever, and the window with
// it; after this long the write is cancelled and counts as failed.
constexpr DWORD kDeviceWriteTimeoutMs = 5000;

struct Watchdog {
    HANDLE writer;
    HANDLE done;
};

DWORD WINAPI CancelWhenLate(void* arg) {
    const Watchdog& watch = *static_cast<Watchdog*>(arg);
    if (WaitForSingleObject(watch.done, kDeviceWriteTimeoutMs) == WAIT_TIMEOUT)
        CancelSynchronousIo(watch.writer);
    return 0;
}

bool WriteAllInTime(HANDLE h, std::string_view bytes) {
    if (bytes.empty())
        return true;
    Handle writer(OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId()));
    Handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!writer || !done)
        return false;
    Watchdog watch{writer.get(), done.get()};
    Handle watcher(CreateThread(nullptr, 0, CancelWhenLate, &watch, 0, nullptr));
    if (!watcher)
        return false;
    const bool written = WriteAll(h, bytes);
    // The watcher is gone before anything else of this thread could be cancelled.
    SetEvent(done.get());
    WaitForSingleObject(watcher.get(), INFINITE);
    return written;
}

bool ReadAll(HANDLE h, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > bytes.max_size())
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        const DWORD asked = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
        DWORD got = 0;
        if (!ReadFile(h, &bytes[done], asked, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// The folder part of `path` with its separator: `\` and `/` both separate, and in "C:name"
// the drive is the folder. Walks by characters, because in a double-byte code page a trail
// byte may equal `\`.
std::string FolderOf(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || (c == ':' && i == 1))
            end = i + 1;
    }
    return path.substr(0, end);
}

// A new temporary in the folder of `path`, locked like the target; empty when the folder
// refuses. Its name is "~sc", eight hex digits and ".tmp"; where that is too long for the path
// limit, "~" and hex digits up to the length of the target's name, which fits where it fits.
Handle CreateTemporary(const std::string& path, std::string& tempPath) {
    const std::string folder = FolderOf(path);
    const size_t targetName = path.size() - folder.size();
    bool shortName = false;
    static uint32_t counter = 0;
    const uint32_t seed =
        GetCurrentProcessId() * 2654435761u ^ static_cast<uint32_t>(GetTickCount64());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long draw = seed + ++counter * 2246822519u;
        char name[16];
        if (!shortName) {
            std::snprintf(name, sizeof name, "~sc%08lx.tmp", draw);
        } else {
            const int digits = static_cast<int>(std::max<size_t>(targetName, 4) - 1);
            const unsigned long mask = digits >= 8 ? 0xfffffffful : (1ul << (4 * digits)) - 1;
            std::snprintf(name, sizeof name, "~%0*lx", digits, draw & mask);
        }
        tempPath = folder + name;
        DWORD error = ERROR_SUCCESS;
        Handle temp =
            OpenUnshared(tempPath, GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER,
                         CREATE_NEW, error);
        if (temp)
            return temp;
        // Windows says "path not found" for some paths that are only too long.
        const bool tooLong = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_PATH_NOT_FOUND;
        if (tooLong && !shortName && targetName < 15)
            shortName = true;
        else if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return temp;
    }
    return Handle();
}

void RemoveTemporary(Handle& temp, const std::string& tempPath) {
    temp.Close();
    DeleteFileA(tempPath.c_str());
}

// Gives the temporary what the file has besides its content: the attributes, the owner and
// group, and the access rights (protected or inherited as the file's are). False when it
// cannot take them all, as another user's owner needs a privilege to set.
bool TakeOver(HANDLE file, DWORD attributes, HANDLE temp) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes =
        attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(temp, FileBasicInfo, &basic, sizeof basic))
        return false;
    // A volume without access rights (FAT on a memory stick) has none to carry over.
    DWORD volumeFlags = 0;
    if (GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr,
                                      0) &&
        !(volumeFlags & FILE_PERSISTENT_ACLS))
        return true;

    const SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    PSID owner = nullptr, group = nullptr, tempOwner = nullptr, tempGroup = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR described = nullptr, tempDescribed = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, parts, &owner, &group, &dacl, nullptr, &described) !=
        ERROR_SUCCESS)
        return false;
    bool taken = false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(described, &control, &revision) &&
        GetSecurityInfo(temp, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &tempOwner,
                        &tempGroup, nullptr, nullptr, &tempDescribed) == ERROR_SUCCESS) {
        SECURITY_INFORMATION toSet =
            DACL_SECURITY_INFORMATION |
            ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        // Only what differs is set: setting even the same owner may need a privilege.
        if (owner && tempOwner && !EqualSid(owner, tempOwner))
            toSet |= OWNER_SECURITY_INFORMATION;
        if (group && tempGroup && !EqualSid(group, tempGroup))
            toSet |= GROUP_SECURITY_INFORMATION;
        taken = SetSecurityInfo(temp, SE_FILE_OBJECT, toSet, owner, group, dacl, nullptr) ==
                ERROR_SUCCESS;
    }
    LocalFree(tempDescribed);
    LocalFree(described);
    return taken;
}

// Writes through the handle over the file's content. For a disk file, the earlier content
// goes back if the write fails.
class InPlaceTarget : public SaveTarget {
public:
    enum class Kind { Device, Existing };
    InPlaceTarget(Handle file, Kind kind, std::string earlier = {})
        : file_(std::move(file)), kind_(kind), earlier_(std::move(earlier)) {}

    bool Commit(std::string_view text) override {
        if (kind_ == Kind::Device)
            return committed_ = WriteAllInTime(file_.get(), text);
        committed_ = SeekToStart(file_.get()) && WriteAll(file_.get(), text) &&
                     SetEndOfFile(file_.get()) && FlushFileBuffers(file_.get());
        if (!committed_) {
            // What the failed write left goes; the earlier content fitted before, so it fits.
            if (SeekToStart(file_.get()) && WriteAll(file_.get(), earlier_))
                SetEndOfFile(file_.get());
            FlushFileBuffers(file_.get());
        }
        return committed_;
    }

private:
    Handle file_;
    Kind kind_;
    std::string earlier_;
    bool committed_ = false;
};

std::unique_ptr<SaveTarget> InPlaceOverExisting(Handle file) {
    std::string earlier;
    if (!ReadAll(file.get(), earlier))
        return nullptr;
    return std::make_unique<InPlaceTarget>(std::move(file), InPlaceTarget::Kind::Existing,
                                           std::move(earlier));
}

// A read-only, hidden or system file is not saved over, as CreateFile with normal attributes
// refuses it. The name is asked too: Wine reports the hidden attribute of a dot-file by name
// only, and the file, held unshared, cannot change in between.
bool IsRefused(const BY_HANDLE_FILE_INFORMATION& info, const std::string& path) {
    const DWORD byName = GetFileAttributesA(path.c_str());
    return (info.dwFileAttributes & kRefusedAttributes) ||
           (byName != INVALID_FILE_ATTRIBUTES && (byName & kRefusedAttributes));
}

// Opens `path` again for the in-place write when a replace was refused at the last moment.
std::unique_ptr<SaveTarget> ReopenInPlace(const std::string& path) {
    DWORD error = ERROR_SUCCESS;
    Handle file = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &info) || IsRefused(info, path))
        return nullptr;
    return InPlaceOverExisting(std::move(file));
}

class ReplacingTarget : public SaveTarget {
public:
    ReplacingTarget(Handle target, std::string path, Handle temp, std::string tempPath)
        : target_(std::move(target)), path_(std::move(path)), temp_(std::move(temp)),
          tempPath_(std::move(tempPath)) {}
    ~ReplacingTarget() override {
        if (!tempGone_)
            RemoveTemporary(temp_, tempPath_);
    }

    bool Commit(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return false;
        temp_.Close();
        // Windows renames over no file that is open, and our lock shares nothing, so the lock
        // ends only now, with the complete text on disk beside it. Whoever takes the file in
        // the moment between makes the rename fail, and the earlier file stays as it was.
        target_.Close();
        if (MoveFileExA(tempPath_.c_str(), path_.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            tempGone_ = true;
            return true;
        }
        // The rename was refused and the earlier file stands: write in place, as for a file
        // that cannot be renamed over.
        RemoveTemporary(temp_, tempPath_);
        tempGone_ = true;
        std::unique_ptr<SaveTarget> inPlace = ReopenInPlace(path_);
        refused_ = !inPlace;
        return inPlace && inPlace->Commit(text);
    }
    bool CommitRefused() const override { return refused_; }

private:
    Handle target_;
    std::string path_;
    Handle temp_;
    std::string tempPath_;
    bool tempGone_ = false;
    bool refused_ = false;
};

std::unique_ptr<SaveTarget> Open(const std::string& path, bool mayCreate);

class NewNameTarget : public SaveTarget {
public:
    NewNameTarget(std::string path, Handle temp, std::string tempPath)
        : path_(std::move(path)), temp_(std::move(temp)), tempPath_(std::move(tempPath)) {}
    ~NewNameTarget() override {
        if (!moved_)
            RemoveTemporary(temp_, tempPath_);
    }

    bool Commit(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return false;
        temp_.Close();
        if (MoveFileExA(tempPath_.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH))
            return moved_ = true;
        const DWORD error = GetLastError();
        RemoveTemporary(temp_, tempPath_);
        moved_ = true;
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            refused_ = true;
            return false;
        }
        // Another program made the file since the create step. It is saved over like any
        // existing file, checked and locked as the create step would have, the text being in
        // hand already.
        std::unique_ptr<SaveTarget> existing = Open(path_, false);
        if (!existing) {
            refused_ = true;
            return false;
        }
        const bool saved = existing->Commit(text);
        refused_ = !saved && existing->CommitRefused();
        return saved;
    }
    bool CommitRefused() const override { return refused_; }

private:
    std::string path_;
    Handle temp_;
    std::string tempPath_;
    bool moved_ = false;
    bool refused_ = false;
};

// A folder that takes no temporary of the target's length would not take the target either.
std::unique_ptr<SaveTarget> CreateNew(const std::string& path) {
    std::string tempPath;
    Handle temp = CreateTemporary(path, tempPath);
    if (!temp)
        return nullptr;
    return std::make_unique<NewNameTarget>(path, std::move(temp), std::move(tempPath));
}

// The create step: opens the file at `path` locked, or prepares a new one where there is none
// and `mayCreate`; nullptr when the system refuses.
std::unique_ptr<SaveTarget> Open(const std::string& path, bool mayCreate) {
    DWORD error = ERROR_SUCCESS;
    // The right to delete is the right to be replaced; without it, write in place.
    bool mayReplace = true;
    Handle target = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING, error);
    if (!target && error == ERROR_ACCESS_DENIED) {
        mayReplace = false;
        target = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    }
    if (!target)
        return error == ERROR_FILE_NOT_FOUND && mayCreate ? CreateNew(path) : nullptr;

    if (GetFileType(target.get()) != FILE_TYPE_DISK)
        return std::make_unique<InPlaceTarget>(std::move(target), InPlaceTarget::Kind::Device);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(target.get(), &info) || IsRefused(info, path))
        return nullptr;
    if (mayReplace && info.nNumberOfLinks == 1) {
        std::string tempPath;
        Handle temp = CreateTemporary(path, tempPath);
        if (temp && TakeOver(target.get(), info.dwFileAttributes, temp.get()))
            return std::make_unique<ReplacingTarget>(std::move(target), path, std::move(temp),
                                                     std::move(tempPath));
        if (temp)
            RemoveTemporary(temp, tempPath);
    }
    return InPlaceOverExisting(std::move(target));
}

class Win32FileSystem : public FileSystem {
public:
    std::unique_ptr<SaveTarget> Create(const std::string& path) override {
        return Open(path, true);
    }
};

} // namespace

FileSystem& PlatformFileSystem() {
    static Win32FileSystem files;
    return files;
}
