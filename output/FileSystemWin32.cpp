// Saving on Windows: the ANSI calls, the path exactly as typed, the bytes unconverted.
//
// Ways a save goes, decided when the target is opened:
// - a new name: the text goes to a temporary beside it, flushed, then renamed to the name, so
//   the name appears only with the complete text;
// - an existing file: locked (share mode 0) while the text goes to a temporary beside it that
//   takes the file's attributes, owner and access rights, flushed, then renamed over it in one
//   step. ReplaceFileA would carry these over itself, but it is not one step: a kill inside it
//   left no file at all under the name, and Windows documents a failure of it that does the
//   same;
// - a file with other hard links, a file we may not rename over (no delete right), one whose
//   owner or rights the temporary cannot take, or a folder where no temporary can be made:
//   written in place. Before the write begins, its earlier content is kept in memory and in a
//   complete, flushed backup: "scn-backup-XXXXXXXX.bak" beside the file, or, where the folder
//   cannot hold it, "<name>.XXXXXXXX.bak" in %LOCALAPPDATA%\scenario-composer\; without either,
//   nothing is written and the save fails. A failed write
//   is undone from memory; the backup goes once the file holds a whole text again;
// - a device or pipe (NUL, COM1, \\.\pipe\...): written in place, never renamed over, and
//   given a few seconds to take the text.
//
// The temporary is marked for deletion on its own handle from the moment it exists until its
// text is complete and flushed, then renamed through that handle: a process that dies at any
// point leaves none behind.
#include "FileSystem.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Sets or clears the file's deletion when its last handle closes; needs the DELETE right.
bool MarkForDeletion(HANDLE h, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) !=
           0;
}

// Eight hex digits' worth that differs between processes and between calls.
unsigned long NextDraw() {
    static uint32_t counter = 0;
    static const uint32_t seed =
        GetCurrentProcessId() * 2654435761u ^ static_cast<uint32_t>(GetTickCount64());
    return seed + ++counter * 2246822519u;
}

// `text` in UTF-16, read in the code page that the ANSI file calls use.
std::wstring Widen(const std::string& text) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int size =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            size);
    return wide;
}

// `path` in full as the system resolves it ("a.scn." opens "a.scn"), for a rename by handle:
// that resolves a relative name against the current folder, not the file's. Empty when the
// path does not resolve.
std::wstring FullPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    if (wide.empty())
        return {};
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(wide.c_str(), size, &full[0], nullptr) : 0;
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    return full;
}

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
            path_ = std::move(other.path_);
            marked_ = other.marked_;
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
    bool Publish(const std::wstring& name, bool replace, DWORD& error) {
        if (!MarkForDeletion(file_.get(), false)) {
            error = GetLastError();
            return false;
        }
        marked_ = false;
        const size_t bytes = name.size() * sizeof(wchar_t);
        // FILE_RENAME_INFO ends in the name; 8-byte words keep its handle member aligned.
        std::vector<uint64_t> buffer((sizeof(FILE_RENAME_INFO) + bytes) / sizeof(uint64_t) + 1);
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = static_cast<DWORD>(bytes);
        std::copy(name.begin(), name.end(), rename->FileName);
        if (SetFileInformationByHandle(file_.get(), FileRenameInfo, rename,
                                       static_cast<DWORD>(buffer.size() * sizeof(uint64_t)))) {
            // The rename is on disk too before the save counts as done.
            FlushFileBuffers(file_.get());
            file_.Close();
            return true;
        }
        error = GetLastError();
        marked_ = MarkForDeletion(file_.get(), true);
        return false;
    }

private:
    void Discard() {
        if (!file_)
            return;
        file_.Close();
        if (!marked_)
            DeleteFileA(path_.c_str());
    }

    Handle file_;
    std::string path_;
    bool marked_ = false;
};

// Its name is "~sc", eight hex digits and ".tmp"; where that is too long for the path limit,
// "~" and hex digits up to the length of the target's name, which fits where it fits.
bool Temporary::Make(const std::string& path) {
    Discard();
    const std::string folder = FolderOf(path);
    const size_t targetName = path.size() - folder.size();
    bool shortName = false;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long draw = NextDraw();
        char name[16];
        if (!shortName) {
            std::snprintf(name, sizeof name, "~sc%08lx.tmp", draw);
        } else {
            const int digits = static_cast<int>(std::max<size_t>(targetName, 4) - 1);
            const unsigned long mask = digits >= 8 ? 0xfffffffful : (1ul << (4 * digits)) - 1;
            std::snprintf(name, sizeof name, "~%0*lx", digits, draw & mask);
        }
        path_ = folder + name;
        DWORD error = ERROR_SUCCESS;
        file_ = OpenUnshared(path_, GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER,
                             CREATE_NEW, error);
        if (file_) {
            // Only a kill in this very moment could leave it behind.
            marked_ = MarkForDeletion(file_.get(), true);
            if (marked_)
                return true;
            Discard();
            return false;
        }
        // Windows says "path not found" for some paths that are only too long.
        const bool tooLong = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_PATH_NOT_FOUND;
        if (tooLong && !shortName && targetName < 15)
            shortName = true;
        else if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// True when both lists grant and deny the same, entry for entry, or both are absent.
bool SameAccessList(PACL a, PACL b) {
    if (!a || !b)
        return a == b;
    if (a->AceCount != b->AceCount)
        return false;
    for (DWORD i = 0; i < a->AceCount; ++i) {
        void* aceA = nullptr;
        void* aceB = nullptr;
        if (!GetAce(a, i, &aceA) || !GetAce(b, i, &aceB))
            return false;
        const WORD size = static_cast<ACE_HEADER*>(aceA)->AceSize;
        if (size != static_cast<ACE_HEADER*>(aceB)->AceSize || std::memcmp(aceA, aceB, size) != 0)
            return false;
    }
    return true;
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
    PACL dacl = nullptr, tempDacl = nullptr;
    PSECURITY_DESCRIPTOR described = nullptr, tempDescribed = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, parts, &owner, &group, &dacl, nullptr, &described) !=
        ERROR_SUCCESS)
        return false;
    bool taken = false;
    SECURITY_DESCRIPTOR_CONTROL control = 0, tempControl = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(described, &control, &revision) &&
        GetSecurityInfo(temp, SE_FILE_OBJECT, parts, &tempOwner, &tempGroup, &tempDacl, nullptr,
                        &tempDescribed) == ERROR_SUCCESS &&
        GetSecurityDescriptorControl(tempDescribed, &tempControl, &revision)) {
        // Only what differs is set: setting even the same owner may need a privilege, and Wine
        // maps rights that are set back to a Unix mode loosely (the rights of a mode 644 file,
        // set again, gave 775), where the temporary's own ones keep the mode.
        SECURITY_INFORMATION toSet = 0;
        if (!SameAccessList(dacl, tempDacl) ||
            (control & SE_DACL_PROTECTED) != (tempControl & SE_DACL_PROTECTED))
            toSet |= DACL_SECURITY_INFORMATION |
                     ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                    : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (owner && tempOwner && !EqualSid(owner, tempOwner))
            toSet |= OWNER_SECURITY_INFORMATION;
        if (group && tempGroup && !EqualSid(group, tempGroup))
            toSet |= GROUP_SECURITY_INFORMATION;
        taken = toSet == 0 || SetSecurityInfo(temp, SE_FILE_OBJECT, toSet, owner, group, dacl,
                                              nullptr) == ERROR_SUCCESS;
    }
    LocalFree(tempDescribed);
    LocalFree(described);
    return taken;
}

// A complete, flushed copy of a file's earlier content, kept locked while an in-place write
// runs and deleted through its handle afterwards; a process that dies leaves it for the user.
class Backup {
public:
    Backup() = default;
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    ~Backup() = default; // closed unmarked: kept

    // Writes `earlier` beside the file at `path`, or else in the program's own local folder;
    // false where neither takes it.
    bool Keep(const std::string& path, std::string_view earlier) {
        if (KeepAt(Widen(FolderOf(path)), L"", earlier))
            return true;
        const std::wstring folder = LocalFolder();
        const std::wstring full = FullPath(path);
        const std::wstring file = full.substr(full.find_last_of(L'\\') + 1);
        return !folder.empty() && !file.empty() && KeepAt(folder, file, earlier);
    }

    // Deletes the copy, once the file holds a whole text again.
    void Drop() {
        if (!file_)
            return;
        const bool marked = MarkForDeletion(file_.get(), true);
        file_.Close();
        if (!marked)
            DeleteFileW(path_.c_str());
    }

private:
    // %LOCALAPPDATA%\scenario-composer\ with its separator, made if missing; empty without it.
    static std::wstring LocalFolder() {
        wchar_t buffer[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return {};
        std::wstring folder(buffer, length);
        if (folder.back() != L'\\')
            folder += L'\\';
        folder += L"scenario-composer";
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
        return folder + L'\\';
    }

    // In `folder`: "scn-backup-XXXXXXXX.bak", or "<named>.XXXXXXXX.bak" when `named` is given.
    bool KeepAt(const std::wstring& folder, const std::wstring& named, std::string_view earlier) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            wchar_t digits[16];
            std::swprintf(digits, 16, L"%08lx", NextDraw());
            path_ =
                folder +
                (named.empty() ? L"scn-backup-" + std::wstring(digits) : named + L"." + digits) +
                L".bak";
            Handle copy(CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!copy) {
                const DWORD error = GetLastError();
                if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                    continue;
                return false;
            }
            // Until it is complete it vanishes with its handle, as the temporary does.
            if (!MarkForDeletion(copy.get(), true)) {
                copy.Close();
                DeleteFileW(path_.c_str());
                return false;
            }
            if (!WriteAll(copy.get(), earlier) || !FlushFileBuffers(copy.get()) ||
                !MarkForDeletion(copy.get(), false))
                return false;
            file_ = std::move(copy);
            return true;
        }
        return false;
    }

    Handle file_;
    std::wstring path_;
};

// Writes through the handle over the file's content. For a disk file, a backup of the earlier
// content is made first, and the earlier content goes back if the write fails.
class InPlaceTarget : public SaveTarget {
public:
    enum class Kind { Device, Existing };
    InPlaceTarget(Handle file, Kind kind, std::string path = {}, std::string earlier = {})
        : file_(std::move(file)), kind_(kind), path_(std::move(path)),
          earlier_(std::move(earlier)) {}

    bool Commit(std::string_view text) override {
        if (kind_ == Kind::Device)
            return WriteAllInTime(file_.get(), text);
        // Without a backup on disk a kill inside the write would lose the file: nothing is written.
        Backup backup;
        if (!backup.Keep(path_, earlier_))
            return false;
        if (SeekToStart(file_.get()) && WriteAll(file_.get(), text) && SetEndOfFile(file_.get()) &&
            FlushFileBuffers(file_.get())) {
            backup.Drop();
            return true;
        }
        // What the failed write left goes; the earlier content fitted before, so it fits.
        // Should even that fail, the backup stays for the user.
        if (SeekToStart(file_.get()) && WriteAll(file_.get(), earlier_) &&
            SetEndOfFile(file_.get()) && FlushFileBuffers(file_.get()))
            backup.Drop();
        return false;
    }

private:
    Handle file_;
    Kind kind_;
    std::string path_;
    std::string earlier_;
};

std::unique_ptr<SaveTarget> InPlaceOverExisting(Handle file, const std::string& path) {
    std::string earlier;
    if (!ReadAll(file.get(), earlier))
        return nullptr;
    return std::make_unique<InPlaceTarget>(std::move(file), InPlaceTarget::Kind::Existing, path,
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
    return InPlaceOverExisting(std::move(file), path);
}

class ReplacingTarget : public SaveTarget {
public:
    ReplacingTarget(Handle target, std::string path, std::wstring name, Temporary temp)
        : target_(std::move(target)), path_(std::move(path)), name_(std::move(name)),
          temp_(std::move(temp)) {}

    bool Commit(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return false;
        // Windows renames over no file that is open, and our lock shares nothing, so the lock
        // ends only now, with the complete text on disk beside it. Whoever takes the file in
        // the moment between makes the rename fail, and the earlier file stays as it was.
        target_.Close();
        DWORD error = ERROR_SUCCESS;
        if (temp_.Publish(name_, true, error))
            return true;
        // The rename was refused and the earlier file stands: write in place, as for a file
        // that cannot be renamed over.
        temp_ = Temporary();
        std::unique_ptr<SaveTarget> inPlace = ReopenInPlace(path_);
        refused_ = !inPlace;
        return inPlace && inPlace->Commit(text);
    }
    bool CommitRefused() const override { return refused_; }

private:
    Handle target_;
    std::string path_;
    std::wstring name_;
    Temporary temp_;
    bool refused_ = false;
};

std::unique_ptr<SaveTarget> Open(const std::string& path, bool mayCreate);

class NewNameTarget : public SaveTarget {
public:
    NewNameTarget(std::string path, std::wstring name, Temporary temp)
        : path_(std::move(path)), name_(std::move(name)), temp_(std::move(temp)) {}

    bool Commit(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return false;
        DWORD error = ERROR_SUCCESS;
        if (temp_.Publish(name_, false, error))
            return true;
        temp_ = Temporary();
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
    std::wstring name_;
    Temporary temp_;
    bool refused_ = false;
};

// A folder that takes no temporary of the target's length would not take the target either.
std::unique_ptr<SaveTarget> CreateNew(const std::string& path) {
    const std::wstring name = FullPath(path);
    Temporary temp;
    if (name.empty() || !temp.Make(path))
        return nullptr;
    return std::make_unique<NewNameTarget>(path, name, std::move(temp));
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
    const std::wstring name = FullPath(path);
    if (mayReplace && info.nNumberOfLinks == 1 && !name.empty()) {
        Temporary temp;
        if (temp.Make(path) && TakeOver(target.get(), info.dwFileAttributes, temp.get()))
            return std::make_unique<ReplacingTarget>(std::move(target), path, name,
                                                     std::move(temp));
    }
    return InPlaceOverExisting(std::move(target), path);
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
