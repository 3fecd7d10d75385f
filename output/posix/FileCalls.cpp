// Saving on POSIX systems. The path is resolved once, to a folder descriptor and a name in it;
// everything after that goes through the descriptors, so nothing renamed or swapped on the
// path during the save can redirect it. Ways a save goes, decided when the target is opened:
// - a new name: the text goes to a temporary in the folder, synced, then given the name,
//   so the name appears only with the complete text;
// - a regular file: replaced by a complete, synced copy wherever that keeps it as it was;
// - otherwise written in place, with its earlier content kept, in memory and in a backup,
//   until the write is through;
// - a device or pipe: written in place, given a few seconds to take the text.
// In sticky shared folders, what another user planted under the name is neither followed nor
// opened.
#include "PosixFileSystem.h"

#include "FileIo.h"
#include "SaveCases.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesave {

namespace {

class PosixSaveTarget : public SaveCases {
public:
    PosixSaveTarget(Fd folder, std::string name, Kind kind, Fd file, const struct stat& st,
                    bool unnamedTemporaries)
        : SaveCases(kind), folder_(std::move(folder)), name_(std::move(name)),
          file_(std::move(file)), st_(st), unnamed_(unnamedTemporaries) {}

    // The create step's share of the work: whatever can be refused is tried now, before the
    // text is fetched. False when the file cannot be saved.
    bool Prepare() {
        if (kind_ == Kind::NewName)
            return temporary_.Make(folder_.get(), 0666, unnamed_);
        if (kind_ == Kind::Replace && !MakeReplacement())
            kind_ = Kind::InPlace;
        return true;
    }

private:
    CommitResult CommitNewName(std::string_view text) override {
        if (!WriteAllAt(temporary_.fd(), text) || ::fsync(temporary_.fd()) != 0)
            return CommitResult::WriteFailed;
        if (temporary_.Publish(name_, false))
            return FolderSynced();
        if (errno != EEXIST || !TakeTheNameOver())
            return CommitResult::Refused;
        // Another program made the file since the create step; it is overwritten like any
        // existing file, the text being in hand already.
        return kind_ == Kind::Replace ? PublishOrWriteInPlace(text) : CommitInPlace(text);
    }

    CommitResult CommitReplace(std::string_view text) override {
        if (!WriteAllAt(temporary_.fd(), text) || ::fsync(temporary_.fd()) != 0)
            return CommitResult::WriteFailed;
        return PublishOrWriteInPlace(text);
    }

    // The file keeps its identity: same inode, links, owner and attributes. Its earlier
    // content is read first and kept, in memory and in a complete, synced backup, until the
    // new text is through, and put back if writing fails. Without a backup nothing is written:
    // a kill part-way would lose the earlier content.
    CommitResult CommitInPlace(std::string_view text) override {
        std::string earlier;
        Backup backup;
        if (!ReadAll(file_.get(), st_.st_size, earlier) ||
            !backup.Keep(folder_.get(), name_, earlier, unnamed_))
            return CommitResult::WriteFailed;

        std::size_t written = 0;
        bool truncated = false;
        if (WriteAllAt(file_.get(), text, 0, written) &&
            (text.size() >= earlier.size() ||
             (truncated = ::ftruncate(file_.get(), static_cast<off_t>(text.size())) == 0)) &&
            ::fsync(file_.get()) == 0) {
            backup.Drop();
            return CommitResult::Saved;
        }
        // Only what was overwritten goes back, so that restoring needs no room that the
        // failed write could not get; then the length as it was.
        const std::size_t touched = truncated ? earlier.size() : std::min(written, earlier.size());
        const bool restored =
            WriteAllAt(file_.get(), std::string_view(earlier).substr(0, touched)) &&
            ::ftruncate(file_.get(), static_cast<off_t>(earlier.size())) == 0 &&
            ::fsync(file_.get()) == 0;
        // Should even that fail, the backup stays for the user.
        if (restored)
            backup.Drop();
        return CommitResult::WriteFailed;
    }

    CommitResult CommitDevice(std::string_view text) override {
        return WriteAllInTime(file_.get(), text) ? CommitResult::Saved : CommitResult::WriteFailed;
    }

    // A file with other links is written in place, and so is one whose owner, mode and
    // attributes a temporary cannot take.
    bool MakeReplacement() {
        if (st_.st_nlink != 1 || !temporary_.Make(folder_.get(), 0600, unnamed_))
            return false;
        if (TakeOverAttributes(file_.get(), st_, temporary_.fd()))
            return true;
        temporary_.Discard();
        return false;
    }

    // The complete, synced temporary takes the name. A rename that is not allowed (a sticky
    // folder, a mount point) leaves writing in place.
    CommitResult PublishOrWriteInPlace(std::string_view text) {
        if (temporary_.Publish(name_, true))
            return FolderSynced();
        temporary_.Discard();
        return CommitInPlace(text);
    }

    CommitResult FolderSynced() {
        return SyncFolder(folder_.get()) ? CommitResult::Saved : CommitResult::WriteFailed;
    }

    // Opens the file that now stands at the name, in the folder resolved before, as the create
    // step would have; the temporary stays only if it can stand in for that file.
    bool TakeTheNameOver() {
        file_ = Fd(::openat(folder_.get(), name_.c_str(),
                            O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!file_ || ::fstat(file_.get(), &st_) != 0 || !S_ISREG(st_.st_mode) ||
            !MayOpenIn(folder_.get(), st_))
            return false;
        kind_ = Kind::Replace;
        if (st_.st_nlink != 1 || !TakeOverAttributes(file_.get(), st_, temporary_.fd())) {
            temporary_.Discard();
            kind_ = Kind::InPlace;
        }
        return true;
    }

    Fd folder_;
    std::string name_;
    Fd file_;
    struct stat st_;
    Temporary temporary_;
    bool unnamed_;
};

constexpr int MaxLinks = 40; // as the kernel's own limit on a path's symbolic links

class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(bool unnamedTemporaries) : unnamed_(unnamedTemporaries) {}

    std::unique_ptr<SaveTarget> Create(const std::string& path) override {
        auto [folderPart, name] = SplitPath(path);
        Fd folder = OpenFolder(AT_FDCWD, folderPart);
        if (!folder)
            return nullptr;
        // Symbolic links are followed by hand, one at a time, so that the file reached is
        // known by its folder and name: that is what gets replaced, and the link stays.
        for (int links = 0; links <= MaxLinks; ++links) {
            if (name.empty() || name == "." || name == "..")
                return nullptr;
            Fd file(::openat(folder.get(), name.c_str(),
                             O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
            if (file) {
                struct stat st {};
                if (::fstat(file.get(), &st) != 0 || !MayOpenIn(folder.get(), st))
                    return nullptr;
                const auto kind = S_ISREG(st.st_mode) ? PosixSaveTarget::Kind::Replace
                                                      : PosixSaveTarget::Kind::Device;
                if (S_ISFIFO(st.st_mode)) {
                    file.Reset(); // its read end would count as the pipe's reader
                    file = PipeWriter(folder.get(), name, st);
                    if (!file)
                        return nullptr;
                }
                return Prepared(unnamed_, std::move(folder), std::move(name), kind, std::move(file),
                                st);
            }
            if (errno == ENOENT)
                return Prepared(unnamed_, std::move(folder), std::move(name),
                                PosixSaveTarget::Kind::NewName, Fd(), {});
            if (errno != ELOOP)
                return nullptr;
            std::string target;
            if (!ReadAllowedLink(folder.get(), name, target))
                return nullptr;
            auto [linkFolder, linkName] = SplitPath(target);
            if (linkFolder != ".") {
                folder = OpenFolder(folder.get(), linkFolder);
                if (!folder)
                    return nullptr;
            }
            name = std::move(linkName);
        }
        return nullptr;
    }

private:
    static std::unique_ptr<SaveTarget> Prepared(bool unnamed, Fd folder, std::string name,
                                                PosixSaveTarget::Kind kind, Fd file,
                                                const struct stat& st) {
        auto target = std::make_unique<PosixSaveTarget>(std::move(folder), std::move(name), kind,
                                                        std::move(file), st, unnamed);
        if (!target->Prepare())
            return nullptr;
        return target;
    }

    // A pipe is written write-only: opened for reading too, the program would be a reader of
    // its own and the text would vanish into a pipe that nobody else reads. With no reader the
    // system refuses the open, and the save with it.
    static Fd PipeWriter(int folder, const std::string& name, const struct stat& opened) {
        Fd writer(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!writer || ::fstat(writer.get(), &st) != 0 || st.st_dev != opened.st_dev ||
            st.st_ino != opened.st_ino)
            return Fd();
        return writer;
    }

    // The link is read through the same descriptor that its owner was checked on.
    static bool ReadAllowedLink(int folder, const std::string& name, std::string& target) {
        const Fd link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat linkSt {};
        struct stat folderSt {};
        if (!link || ::fstat(link.get(), &linkSt) != 0 || !S_ISLNK(linkSt.st_mode) ||
            ::fstat(folder, &folderSt) != 0 || !MayFollow(folderSt, linkSt))
            return false;
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = ::readlinkat(link.get(), "", buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
            return false;
        target.assign(buffer.data(), static_cast<std::size_t>(n));
        return true;
    }

    bool unnamed_;
};

} // namespace

} // namespace filesave

std::unique_ptr<FileSystem> MakePosixFileSystem(bool unnamedTemporaries) {
    return std::make_unique<filesave::PosixFileSystem>(unnamedTemporaries);
}

FileSystem& PlatformFileSystem() {
    static filesave::PosixFileSystem files(true);
    return files;
}
