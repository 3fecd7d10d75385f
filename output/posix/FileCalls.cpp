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
#include "FileCalls.h"

#include "Backup.h"
#include "FileIo.h"
#include "SaveSequence.h"
#include "Temporary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filesave {

namespace {

// The file calls of one save, all through the descriptors of the folder and of the file.
class PosixFileCalls : public FileCalls {
public:
    PosixFileCalls(Fd folder, std::string name, Fd file, const struct stat& st,
                   bool unnamedTemporaries)
        : folder_(std::move(folder)), name_(std::move(name)), file_(std::move(file)), st_(st),
          unnamed_(unnamedTemporaries) {}

    // The create step's share of the work for `kind`: whatever can be refused is tried now,
    // before the text is fetched. The kind the save goes, or nullopt when it cannot be saved.
    std::optional<SaveKind> Prepare(SaveKind kind) {
        if (kind == SaveKind::NewName)
            return temporary_.Make(folder_.get(), 0666, unnamed_) ? std::optional(kind)
                                                                  : std::nullopt;
        if (kind == SaveKind::Replace && !makeReplacement())
            return SaveKind::InPlace;
        return kind;
    }

    bool WriteTemporary(std::string_view text) override {
        return WriteAllAt(temporary_.get(), text) && ::fsync(temporary_.get()) == 0;
    }

    Published PublishTemporary(bool replace) override {
        if (temporary_.Publish(name_, replace))
            return Published::Done;
        const bool taken = errno == EEXIST;
        if (replace)
            temporary_.Discard();
        return taken && !replace ? Published::NameTaken : Published::Refused;
    }

    bool SyncName() override { return SyncFolder(folder_.get()); }

    // Opens the file that now stands at the name, in the folder resolved before, as the create
    // step would have; the temporary stays only if it can stand in for that file.
    std::optional<SaveKind> TakeTheNameOver() override {
        file_ = Fd(::openat(folder_.get(), name_.c_str(),
                            O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!file_ || ::fstat(file_.get(), &st_) != 0 || !S_ISREG(st_.st_mode) ||
            !MayOpenIn(folder_.get(), st_)) {
            temporary_.Discard();
            return std::nullopt;
        }
        if (st_.st_nlink == 1 && TakeOverAttributes(file_.get(), st_, temporary_.get()))
            return SaveKind::Replace;
        temporary_.Discard();
        return SaveKind::InPlace;
    }

    // The file stays open throughout; a refused rename changed nothing.
    bool ReopenForInPlace() override { return true; }

    bool ReadEarlier(std::string& earlier) override {
        return ReadAll(file_.get(), st_.st_size, earlier);
    }
    bool KeepBackup(std::string_view earlier) override {
        return backup_.Keep(folder_.get(), name_, earlier, unnamed_);
    }
    void DropBackup() override { backup_.Drop(); }
    bool WriteAt(std::string_view bytes, std::size_t offset, std::size_t& written) override {
        return WriteAllAt(file_.get(), bytes, static_cast<off_t>(offset), written);
    }
    bool Truncate(std::size_t size) override {
        return ::ftruncate(file_.get(), static_cast<off_t>(size)) == 0;
    }
    bool Sync() override { return ::fsync(file_.get()) == 0; }

    bool WriteInTime(std::string_view text) override { return WriteAllInTime(file_.get(), text); }

private:
    // A file with other links is written in place, and so is one whose owner, mode and
    // attributes a temporary cannot take.
    bool makeReplacement() {
        if (st_.st_nlink != 1 || !temporary_.Make(folder_.get(), 0600, unnamed_))
            return false;
        if (TakeOverAttributes(file_.get(), st_, temporary_.get()))
            return true;
        temporary_.Discard();
        return false;
    }

    Fd folder_;
    std::string name_;
    Fd file_;
    struct stat st_;
    Temporary temporary_;
    Backup backup_;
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
                const SaveKind kind = S_ISREG(st.st_mode) ? SaveKind::Replace : SaveKind::Device;
                if (S_ISFIFO(st.st_mode)) {
                    file.Reset(); // its read end would count as the pipe's reader
                    file = pipeWriter(folder.get(), name, st);
                    if (!file)
                        return nullptr;
                }
                return prepared(unnamed_, std::move(folder), std::move(name), kind, std::move(file),
                                st);
            }
            if (errno == ENOENT)
                return prepared(unnamed_, std::move(folder), std::move(name), SaveKind::NewName,
                                Fd(), {});
            if (errno != ELOOP)
                return nullptr;
            std::string target;
            if (!readAllowedLink(folder.get(), name, target))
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
    static std::unique_ptr<SaveTarget> prepared(bool unnamed, Fd folder, std::string name,
                                                SaveKind kind, Fd file, const struct stat& st) {
        auto files = std::make_unique<PosixFileCalls>(std::move(folder), std::move(name),
                                                      std::move(file), st, unnamed);
        const std::optional<SaveKind> prepared = files->Prepare(kind);
        if (!prepared)
            return nullptr;
        return std::make_unique<SaveSequence>(*prepared, std::move(files));
    }

    // A pipe is written write-only: opened for reading too, the program would be a reader of
    // its own and the text would vanish into a pipe that nobody else reads. With no reader the
    // system refuses the open, and the save with it.
    static Fd pipeWriter(int folder, const std::string& name, const struct stat& opened) {
        Fd writer(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!writer || ::fstat(writer.get(), &st) != 0 || st.st_dev != opened.st_dev ||
            st.st_ino != opened.st_ino)
            return Fd();
        return writer;
    }

    // The link is read through the same descriptor that its owner was checked on.
    static bool readAllowedLink(int folder, const std::string& name, std::string& target) {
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
