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
#include "Win32FileSystem.h"

#include "FileIo.h"
#include "SaveCases.h"
#include "Temporaries.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace filesave {

namespace {

// The file is asked for with normal attributes; Windows refuses such files then, but Wine run
// as root opens them anyway, so the attributes are checked here as well.
constexpr DWORD RefusedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class Win32SaveTarget : public SaveCases {
public:
    // `file` is the target, locked; `name` its full path for a rename, `temp` the temporary
    // that takes it; `earlier` the content that an in-place write keeps.
    Win32SaveTarget(Kind kind, std::string path, Handle file, std::wstring name = {},
                    Temporary temp = {}, std::string earlier = {})
        : SaveCases(kind), path_(std::move(path)), file_(std::move(file)), name_(std::move(name)),
          temp_(std::move(temp)), earlier_(std::move(earlier)) {}

    // The create step: opens the file at `path` locked, or prepares a new one where there is
    // none and `mayCreate`; nullptr when the system refuses. An existing file is replaced only
    // where `mayReplace`.
    static std::unique_ptr<SaveTarget> Open(const std::string& path, bool mayCreate,
                                            bool mayReplace);

private:
    CommitResult CommitNewName(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return CommitResult::WriteFailed;
        DWORD error = ERROR_SUCCESS;
        if (temp_.Publish(name_, false, error))
            return CommitResult::Saved;
        temp_ = Temporary();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return CommitResult::Refused;
        // Another program made the file since the create step. It is saved over like any
        // existing file, checked and locked as the create step would have, the text being in
        // hand already.
        std::unique_ptr<SaveTarget> existing = Open(path_, false, replaceExisting_);
        return existing ? existing->Commit(text) : CommitResult::Refused;
    }

    CommitResult CommitReplace(std::string_view text) override {
        if (!WriteAll(temp_.get(), text) || !FlushFileBuffers(temp_.get()))
            return CommitResult::WriteFailed;
        // Windows renames over no file that is open, and our lock shares nothing, so the lock
        // ends only now, with the complete text on disk beside it. Whoever takes the file in
        // the moment between makes the rename fail, and the earlier file stays as it was.
        file_.Close();
        DWORD error = ERROR_SUCCESS;
        if (temp_.Publish(name_, true, error))
            return CommitResult::Saved;
        // The rename was refused and the earlier file stands: write in place, as for a file
        // that cannot be renamed over.
        temp_ = Temporary();
        std::unique_ptr<SaveTarget> inPlace = ReopenInPlace(path_);
        return inPlace ? inPlace->Commit(text) : CommitResult::Refused;
    }

    // Without a backup on disk a kill inside the write would lose the file: nothing is written.
    CommitResult CommitInPlace(std::string_view text) override {
        Backup backup;
        if (!backup.Keep(path_, earlier_))
            return CommitResult::WriteFailed;
        if (SeekToStart(file_.get()) && WriteAll(file_.get(), text) && SetEndOfFile(file_.get()) &&
            FlushFileBuffers(file_.get())) {
            backup.Drop();
            return CommitResult::Saved;
        }
        // What the failed write left goes; the earlier content fitted before, so it fits.
        // Should even that fail, the backup stays for the user.
        if (SeekToStart(file_.get()) && WriteAll(file_.get(), earlier_) &&
            SetEndOfFile(file_.get()) && FlushFileBuffers(file_.get()))
            backup.Drop();
        return CommitResult::WriteFailed;
    }

    CommitResult CommitDevice(std::string_view text) override {
        return WriteAllInTime(file_.get(), text) ? CommitResult::Saved : CommitResult::WriteFailed;
    }

    // A folder that takes no temporary of the target's length would not take the target
    // either.
    // `replaceExisting` is for a file that another program makes in the meantime.
    static std::unique_ptr<SaveTarget> CreateNew(const std::string& path, bool replaceExisting) {
        std::wstring name = FullPath(path);
        Temporary temp;
        if (name.empty() || !temp.Make(path))
            return nullptr;
        auto target = std::make_unique<Win32SaveTarget>(Kind::NewName, path, Handle(),
                                                        std::move(name), std::move(temp));
        target->replaceExisting_ = replaceExisting;
        return target;
    }

    // The earlier content is read before the text is fetched.
    static std::unique_ptr<SaveTarget> InPlaceOverExisting(Handle file, const std::string& path) {
        std::string earlier;
        if (!ReadAll(file.get(), earlier))
            return nullptr;
        return std::make_unique<Win32SaveTarget>(Kind::InPlace, path, std::move(file),
                                                 std::wstring(), Temporary(), std::move(earlier));
    }

    // Opens `path` again for the in-place write when a replace was refused at the last moment.
    static std::unique_ptr<SaveTarget> ReopenInPlace(const std::string& path) {
        DWORD error = ERROR_SUCCESS;
        Handle file = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || GetFileType(file.get()) != FILE_TYPE_DISK ||
            !GetFileInformationByHandle(file.get(), &info) || IsRefused(info, path))
            return nullptr;
        return InPlaceOverExisting(std::move(file), path);
    }

    // A read-only, hidden or system file is not saved over, as CreateFile with normal
    // attributes refuses it. The name is asked too: Wine reports the hidden attribute of a
    // dot-file by name only, and the file, held unshared, cannot change in between.
    static bool IsRefused(const BY_HANDLE_FILE_INFORMATION& info, const std::string& path) {
        const DWORD byName = GetFileAttributesA(path.c_str());
        return (info.dwFileAttributes & RefusedAttributes) ||
               (byName != INVALID_FILE_ATTRIBUTES && (byName & RefusedAttributes));
    }

    std::string path_;
    Handle file_;
    std::wstring name_;
    Temporary temp_;
    std::string earlier_;
    bool replaceExisting_ = true;
};

std::unique_ptr<SaveTarget> Win32SaveTarget::Open(const std::string& path, bool mayCreate,
                                                  bool mayReplace) {
    const bool replaceExisting = mayReplace;
    DWORD error = ERROR_SUCCESS;
    // The right to delete is the right to be replaced; without it, write in place.
    Handle target = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_EXISTING, error);
    if (!target && error == ERROR_ACCESS_DENIED) {
        mayReplace = false;
        target = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, error);
    }
    if (!target)
        return error == ERROR_FILE_NOT_FOUND && mayCreate ? CreateNew(path, replaceExisting)
                                                          : nullptr;

    if (GetFileType(target.get()) != FILE_TYPE_DISK)
        return std::make_unique<Win32SaveTarget>(Kind::Device, path, std::move(target));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(target.get(), &info) || IsRefused(info, path))
        return nullptr;
    std::wstring name = FullPath(path);
    if (mayReplace && info.nNumberOfLinks == 1 && !name.empty()) {
        Temporary temp;
        if (temp.Make(path) && TakeOver(target.get(), info.dwFileAttributes, temp.get()))
            return std::make_unique<Win32SaveTarget>(Kind::Replace, path, std::move(target),
                                                     std::move(name), std::move(temp));
    }
    return InPlaceOverExisting(std::move(target), path);
}

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(bool replaceExisting) : replaceExisting_(replaceExisting) {}

    std::unique_ptr<SaveTarget> Create(const std::string& path) override {
        return Win32SaveTarget::Open(path, true, replaceExisting_);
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
