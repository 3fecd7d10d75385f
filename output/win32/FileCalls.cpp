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
//   owner or rights the temporary cannot take, a folder where no temporary can be made, or any
//   existing file under Wine (where a replacement cannot keep the file's Linux mode): written
//   in place. Before the write begins, its earlier content is kept in memory and in a
//   complete, flushed backup: "scn-backup-XXXXXXXX.bak" beside the file, or, where the folder
//   cannot hold it, "<name>.XXXXXXXX.bak" in %LOCALAPPDATA%\scenario-composer\; without either,
//   nothing is written and the save fails. A failed write is undone from memory; the backup
//   goes once the file holds a whole text again;
// - a device or pipe (NUL, COM1, \\.\pipe\...): written in place, never renamed over, and
//   given a few seconds to take the text.
//
// Windows renames over no file that is open, so where a rename is refused at the last moment
// the file is opened again by its path.
#include "FileCalls.h"

#include "Backup.h"
#include "FileIo.h"
#include "SaveSequence.h"
#include "Temporary.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace filesave {

namespace {

// The file is asked for with normal attributes; Windows refuses such files then, but Wine run
// as root opens them anyway, so the attributes are checked here as well.
constexpr DWORD RefusedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A read-only, hidden or system file is not saved over, as CreateFile with normal attributes
// refuses it. The name is asked too: Wine reports the hidden attribute of a dot-file by name
// only, and the file, held unshared, cannot change in between.
bool isRefused(const BY_HANDLE_FILE_INFORMATION& info, const std::string& path) {
    const DWORD byName = GetFileAttributesA(path.c_str());
    return (info.dwFileAttributes & RefusedAttributes) ||
           (byName != INVALID_FILE_ATTRIBUTES && (byName & RefusedAttributes));
}

// The file calls of one save, by the path as typed and the handles opened from it.
class Win32FileCalls : public FileCalls {
public:
    Win32FileCalls(std::string path, bool replaceExisting)
        : path_(std::move(path)), replaceExisting_(replaceExisting) {}

    // The create step: opens the file locked, or prepares a new one where there is none and
    // `mayCreate`. The kind the save goes, or nullopt when the system refuses.
    std::optional<SaveKind> Open(bool mayCreate) {
        DWORD error = ERROR_SUCCESS;
        // The right to delete is the right to be replaced; without it, write in place.
        bool mayReplace = replaceExisting_;
        file_ = OpenUnshared(path_, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING, error);
        if (!file_ && error == ERROR_ACCESS_DENIED) {
            mayReplace = false;
            file_ = OpenUnshared(path_, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
        }
        if (!file_) {
            // A folder that takes no temporary of the target's length would not take the
            // target either.
            if (error != ERROR_FILE_NOT_FOUND || !mayCreate)
                return std::nullopt;
            name_ = FullPath(path_);
            if (name_.empty() || !temp_.Make(path_))
                return std::nullopt;
            return SaveKind::NewName;
        }
        if (GetFileType(file_.get()) != FILE_TYPE_DISK)
            return SaveKind::Device;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file_.get(), &info) || isRefused(info, path_))
            return std::nullopt;
        name_ = FullPath(path_);
        if (mayReplace && info.nNumberOfLinks == 1 && !name_.empty() && temp_.Make(path_)) {
            if (TakeOver(file_.get(), info.dwFileAttributes, temp_.get()))
                return SaveKind::Replace;
            temp_ = Temporary();
        }
        return readTheEarlier() ? std::optional(SaveKind::InPlace) : std::nullopt;
    }

    // Each temporary is written once: one that another file took the name from is gone, and
    // TakeTheNameOver makes a new one.
    bool WriteTemporary(std::string_view text) override {
        return WriteAll(temp_.get(), text) && FlushFileBuffers(temp_.get());
    }

    Published PublishTemporary(bool replace) override {
        // Windows renames over no file that is open, and our lock shares nothing, so the lock
        // ends only now, with the complete text on disk beside it. Whoever takes the file in
        // the moment between makes the rename fail, and the earlier file stays as it was.
        if (replace)
            file_.Close();
        DWORD error = ERROR_SUCCESS;
        if (temp_.Publish(name_, replace, error))
            return Published::Done;
        temp_ = Temporary();
        return !replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                   ? Published::NameTaken
                   : Published::Refused;
    }

    // Publishing flushed the rename already.
    bool SyncName() override { return true; }

    // Checked and locked as the create step would have.
    std::optional<SaveKind> TakeTheNameOver() override {
        const std::optional<SaveKind> kind = Open(false);
        if (kind == SaveKind::Replace || kind == SaveKind::InPlace)
            return kind;
        return std::nullopt;
    }

    // The lock ended for the rename: the file is opened again by its path.
    bool ReopenForInPlace() override {
        DWORD error = ERROR_SUCCESS;
        file_ = OpenUnshared(path_, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
        BY_HANDLE_FILE_INFORMATION info{};
        return file_ && GetFileType(file_.get()) == FILE_TYPE_DISK &&
               GetFileInformationByHandle(file_.get(), &info) && !isRefused(info, path_) &&
               readTheEarlier();
    }

    // Read when the file was opened; handed over, not copied, since it may be large.
    bool ReadEarlier(std::string& earlier) override {
        earlier.swap(earlier_);
        return true;
    }
    bool KeepBackup(std::string_view earlier) override { return backup_.Keep(path_, earlier); }
    void DropBackup() override { backup_.Drop(); }
    bool WriteAt(std::string_view bytes, std::size_t offset, std::size_t& written) override {
        return SeekTo(file_.get(), offset) && WriteAll(file_.get(), bytes, written);
    }
    bool Truncate(std::size_t size) override {
        return SeekTo(file_.get(), size) && SetEndOfFile(file_.get());
    }
    bool Sync() override { return FlushFileBuffers(file_.get()); }

    bool WriteInTime(std::string_view text) override { return WriteAllInTime(file_.get(), text); }

private:
    // The earlier content is read before the text is fetched.
    bool readTheEarlier() {
        earlier_.clear();
        return ReadAll(file_.get(), earlier_);
    }

    std::string path_;
    bool replaceExisting_;
    Handle file_;       // the target, locked
    std::wstring name_; // its full path, for a rename
    Temporary temp_;    // what takes its place
    std::string earlier_;
    Backup backup_;
};

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(bool replaceExisting) : replaceExisting_(replaceExisting) {}

    std::unique_ptr<SaveTarget> Create(const std::string& path) override {
        auto files = std::make_unique<Win32FileCalls>(path, replaceExisting_);
        const std::optional<SaveKind> kind = files->Open(true);
        if (!kind)
            return nullptr;
        return std::make_unique<SaveSequence>(*kind, std::move(files));
    }

private:
    bool replaceExisting_;
};

} // namespace

} // namespace filesave

bool ReplacementKeepsTheMode() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
}

std::unique_ptr<FileSystem> MakeWin32FileSystem(bool replaceExisting) {
    return std::make_unique<filesave::Win32FileSystem>(replaceExisting);
}

FileSystem& PlatformFileSystem() {
    static const std::unique_ptr<FileSystem> files = MakeWin32FileSystem(ReplacementKeepsTheMode());
    return *files;
}
