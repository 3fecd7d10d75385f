// Saving on POSIX systems. The path is resolved once, to a folder descriptor and a name in it;
// everything after that goes through the descriptors, so nothing renamed or swapped on the
// path during the save can redirect it. A regular file is replaced by a complete, synced copy
// wherever that keeps it as it was; otherwise it is written in place with its earlier content
// kept, in memory and in a backup, until the write is through. A new name appears only with
// the complete text. In sticky shared folders, what another user planted under the name is
// neither followed nor opened.
#include "FileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A pipe or device has this long to take the whole text; the window waits for no longer.
constexpr std::chrono::seconds kSpecialFileDeadline{5};

// Names of our own files beside the target: short, so that they fit whatever the target's
// name, and recognisable should a kill leave one behind.
constexpr const char* kTemporaryPrefix = ".scn-tmp-";
constexpr const char* kBackupPrefix = ".scn-backup-";

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string RandomName(const char* prefix) {
    std::uint32_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
        bits =
            static_cast<std::uint32_t>(::getpid()) * 2654435761u ^
            static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(bits));
    return prefix + std::string(hex);
}

// The folder part and the last name of a path; the folder "." when there is none.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The kernel protects its own path walks in sticky shared folders (such as /tmp) from names
// that another user planted; the save walks the last links itself, so it applies the same
// rules, as the common distributions set them (protected_symlinks=1, protected_regular=2,
// protected_fifos=2), whatever this machine's setting. Root is no exception, as in the kernel.
bool StickyAndWritableBy(const struct stat& folder, mode_t others) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & others) != 0;
}

// A link there is followed only when it is the saving user's or the folder owner's.
bool MayFollow(const struct stat& folder, const struct stat& link) {
    return !StickyAndWritableBy(folder, S_IWOTH) || link.st_uid == ::geteuid() ||
           link.st_uid == folder.st_uid;
}

// An existing file or pipe there is opened only when it is the saving user's or the folder
// owner's; a folder writable by its group counts as shared.
bool MayOpen(const struct stat& folder, const struct stat& file) {
    return !(S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode)) ||
           !StickyAndWritableBy(folder, S_IWOTH | S_IWGRP) || file.st_uid == ::geteuid() ||
           file.st_uid == folder.st_uid;
}

bool MayOpenIn(int folder, const struct stat& file) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && MayOpen(st, file);
}

// Opened to be synced where it can be; a folder that may not be read is still usable as the
// base of the other calls.
Fd OpenFolder(int base, const std::string& folder) {
    Fd fd(::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd && errno == EACCES)
        fd = Fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// Durability of a rename or a link. A folder that cannot be synced (opened only as a path, or
// on a file system without it) is no failure; an I/O error is.
bool SyncFolder(int folder) {
    return ::fsync(folder) == 0 || (errno != EIO && errno != ENOSPC && errno != EDQUOT);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   offset + static_cast<off_t>(written));
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset = 0) {
    std::size_t written = 0;
    return WriteAllAt(fd, bytes, offset, written);
}

// A pipe whose reader goes away would end the program with SIGPIPE; while this lives, the
// write fails with EPIPE instead, and the signal that it raised is taken back.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;
    ~SigpipeHeld() {
        if (broken_ && !wasPending_) {
            const timespec none{};
            while (::sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void Broken() { broken_ = true; }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool wasPending_ = false;
    bool broken_ = false;
};

// A pipe or device, opened non-blocking: it takes the text within the deadline or the write
// fails, so that a pipe nobody reads cannot hold the window.
bool WriteAllWithDeadline(int fd, std::string_view bytes) {
    SigpipeHeld held;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kSpecialFileDeadline;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno == EPIPE)
            held.Broken();
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// The whole content of a file, to put back should writing over it fail.
bool ReadAll(int fd, off_t sizeHint, std::string& content) {
    content.clear();
    content.resize(static_cast<std::size_t>(sizeHint));
    std::size_t got = 0;
    for (;;) {
        if (got == content.size())
            content.resize(content.size() + 65536);
        const ssize_t n = ::pread(fd, &content[got], content.size() - got, static_cast<off_t>(got));
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            return false;
    }
    content.resize(got);
    return true;
}

// Where the kernel lets an unnamed file be linked to a name, a temporary is made unnamed, so
// that a save cut short leaves nothing behind.
bool CanLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// A file of our own in the folder: unnamed where the system allows, else under a random name.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { Discard(); }

    // In `folder`, with `mode` less the umask, as a new file would have it.
    bool Make(int folder, mode_t mode, bool mayBeUnnamed) {
        Discard();
        folder_ = folder;
        if (mayBeUnnamed && CanLinkUnnamed()) {
            fd_ = Fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
            if (fd_)
                return true;
            // Only a file system without unnamed files is worth a named try.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return false;
        }
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::string name = RandomName(kTemporaryPrefix);
            fd_ = Fd(::openat(folder, name.c_str(),
                              O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode));
            if (fd_) {
                name_ = std::move(name);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int fd() const { return fd_.get(); }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    // Puts the complete file under `name` in the folder. Without `replace` an existing name is
    // left alone and the call fails with EEXIST. On failure the temporary stays as it was.
    bool Publish(const std::string& name, bool replace) {
        if (name_.empty() && !replace)
            return LinkUnnamed(name);
        if (name_.empty()) {
            // An unnamed file cannot be linked over a name: it gets a name of its own first.
            std::string own;
            for (int attempt = 0; attempt < 16 && own.empty(); ++attempt) {
                std::string candidate = RandomName(kTemporaryPrefix);
                if (LinkUnnamed(candidate))
                    own = std::move(candidate);
                else if (errno != EEXIST)
                    return false;
            }
            if (own.empty())
                return false;
            name_ = std::move(own);
        }
        if (replace) {
            if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0)
                return false;
        } else if (!RenameNoReplace(name)) {
            return false;
        }
        name_.clear();
        fd_.Reset();
        return true;
    }

    // Removes it, named or not; a published one is no longer ours.
    void Discard() {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
        name_.clear();
        fd_.Reset();
    }

private:
    bool LinkUnnamed(const std::string& name) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        // Without /proc, the descriptor itself, which only a privileged process may link.
        return ::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
    }

    bool RenameNoReplace(const std::string& name) {
        if (::renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the flag: a second link, then the temporary name goes.
        if (::linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) != 0)
            return false;
        ::unlinkat(folder_, name_.c_str(), 0);
        return true;
    }

    int folder_ = -1;
    Fd fd_;
    std::string name_; // empty while unnamed
};

// The replacement carries the target's owner, group, mode and extended attributes (access
// control lists among them), or it is not used.
bool TakeOverAttributes(int from, const struct stat& target, int to) {
    if (::fchown(to, target.st_uid, target.st_gid) != 0)
        return false;
    // After fchown, which clears the set-id bits.
    if (::fchmod(to, target.st_mode & 07777) != 0)
        return false;
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    if (listSize > 0 && ::flistxattr(from, names.data(), names.size()) != listSize)
        return false;
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = &names[at];
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        if (size > 0 && ::fgetxattr(from, name, value.data(), value.size()) != size)
            return false;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            return false;
    }
    struct stat taken {};
    return ::fstat(to, &taken) == 0 && taken.st_uid == target.st_uid &&
           taken.st_gid == target.st_gid && (taken.st_mode & 07777) == (target.st_mode & 07777);
}

// The user's own folder for the program's state, where a backup goes when the file's folder
// cannot hold one: $XDG_STATE_HOME/scenario-composer, by default
// ~/.local/state/scenario-composer. Missing folders are made private; the last one is used
// only when it is a real folder of the user's that nobody else may write to, so that no one
// can read, swap or redirect a backup there. An invalid descriptor when there is none.
Fd OpenStateFolder() {
    std::string path;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        path = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return Fd();
        path = std::string(home) + "/.local/state";
    }
    path += "/scenario-composer";
    Fd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t at = 0; folder && at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".")
            continue;
        const bool last = at >= path.size();
        if (::mkdirat(folder.get(), part.c_str(), 0700) != 0 && errno != EEXIST)
            return Fd();
        folder = Fd(::openat(folder.get(), part.c_str(),
                             (last ? O_RDONLY | O_NOFOLLOW : O_PATH) | O_DIRECTORY | O_CLOEXEC));
    }
    struct stat st {};
    if (!folder || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Fd();
    return folder;
}

// A backup in the state folder is named after the file, so that its owner finds it there:
// "<file name>.backup-XXXXXXXX", the file name shortened to fit the system's limit.
std::string StateBackupName(const std::string& fileName) {
    const std::string suffix = RandomName(".backup-");
    std::size_t keep = std::min(fileName.size(), std::size_t(NAME_MAX) - suffix.size());
    while (keep > 0 && keep < fileName.size() &&
           (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80)
        --keep; // not inside a character
    return fileName.substr(0, keep) + suffix;
}

class PosixSaveTarget : public SaveTarget {
public:
    enum class Kind { NewName, Regular, Special };

    PosixSaveTarget(Fd folder, std::string name, Kind kind, Fd file, const struct stat& st,
                    bool unnamedTemporaries)
        : folder_(std::move(folder)), name_(std::move(name)), kind_(kind), file_(std::move(file)),
          st_(st), unnamed_(unnamedTemporaries) {}

    // The create step's share of the work: whatever can be refused is tried now, before the
    // text is fetched. False when the file cannot be saved.
    bool Prepare() {
        if (kind_ == Kind::NewName)
            return temporary_.Make(folder_.get(), 0666, unnamed_);
        if (kind_ == Kind::Regular && st_.st_nlink == 1 &&
            temporary_.Make(folder_.get(), 0600, unnamed_) &&
            !TakeOverAttributes(file_.get(), st_, temporary_.fd()))
            temporary_.Discard();
        return true;
    }

    bool Commit(std::string_view text) override {
        refused_ = false;
        switch (kind_) {
        case Kind::NewName:
            return CommitNewName(text);
        case Kind::Special:
            return WriteAllWithDeadline(file_.get(), text);
        case Kind::Regular:
            if (temporary_) {
                switch (CommitReplacement(text)) {
                case Replacement::Done:
                    return true;
                case Replacement::WriteFailed:
                    return false;
                case Replacement::RenameRefused:
                    temporary_.Discard();
                    break;
                }
            }
            return CommitInPlace(text);
        }
        return false;
    }

    bool CommitRefused() const override { return refused_; }

private:
    bool CommitNewName(std::string_view text) {
        if (!WriteAllAt(temporary_.fd(), text) || ::fsync(temporary_.fd()) != 0)
            return false;
        if (temporary_.Publish(name_, false))
            return SyncFolder(folder_.get());
        if (errno != EEXIST || !TakeTheNameOver()) {
            refused_ = true;
            return false;
        }
        // Another program made the file since the create step; it is overwritten like any
        // existing file, the text being in hand already.
        if (temporary_) {
            if (temporary_.Publish(name_, true))
                return SyncFolder(folder_.get());
            temporary_.Discard();
        }
        return CommitInPlace(text);
    }

    // Opens the file that now stands at the name, in the folder resolved before, as the create
    // step would have; the temporary stays only if it can stand in for that file.
    bool TakeTheNameOver() {
        file_ = Fd(::openat(folder_.get(), name_.c_str(),
                            O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!file_ || ::fstat(file_.get(), &st_) != 0 || !S_ISREG(st_.st_mode) ||
            !MayOpenIn(folder_.get(), st_))
            return false;
        kind_ = Kind::Regular;
        if (st_.st_nlink != 1 || !TakeOverAttributes(file_.get(), st_, temporary_.fd()))
            temporary_.Discard();
        return true;
    }

    enum class Replacement { Done, WriteFailed, RenameRefused };

    // A rename that is not allowed (a sticky folder, a mount point) leaves writing in place.
    Replacement CommitReplacement(std::string_view text) {
        if (!WriteAllAt(temporary_.fd(), text) || ::fsync(temporary_.fd()) != 0)
            return Replacement::WriteFailed;
        if (!temporary_.Publish(name_, true))
            return Replacement::RenameRefused;
        return SyncFolder(folder_.get()) ? Replacement::Done : Replacement::WriteFailed;
    }

    // The file keeps its identity: same inode, links, owner and attributes. Its earlier
    // content is read first and kept, in memory and in a complete, synced backup, until the
    // new text is through, and put back if writing fails. Without a backup nothing is written:
    // a kill part-way would lose the earlier content.
    bool CommitInPlace(std::string_view text) {
        std::string earlier;
        if (!ReadAll(file_.get(), st_.st_size, earlier) || !KeepBackup(earlier))
            return false;

        std::size_t written = 0;
        bool truncated = false;
        if (WriteAllAt(file_.get(), text, 0, written) &&
            (text.size() >= earlier.size() ||
             (truncated = ::ftruncate(file_.get(), static_cast<off_t>(text.size())) == 0)) &&
            ::fsync(file_.get()) == 0) {
            DropBackup();
            return true;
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
            DropBackup();
        return false;
    }

    // A complete, synced copy of the earlier content: beside the file as
    // ".scn-backup-XXXXXXXX", or, where its folder does not allow one (no write right, no
    // room), in the user's state folder. False when neither can hold it.
    bool KeepBackup(std::string_view earlier) {
        if (PublishBackup(folder_.get(), earlier, [] { return RandomName(kBackupPrefix); })) {
            backupFolder_ = folder_.get();
            return true;
        }
        stateFolder_ = OpenStateFolder();
        if (stateFolder_ &&
            PublishBackup(stateFolder_.get(), earlier, [this] { return StateBackupName(name_); })) {
            backupFolder_ = stateFolder_.get();
            return true;
        }
        return false;
    }

    bool PublishBackup(int folder, std::string_view earlier,
                       const std::function<std::string()>& nameFor) {
        Temporary copy;
        if (!copy.Make(folder, 0600, unnamed_) || !WriteAllAt(copy.fd(), earlier) ||
            ::fsync(copy.fd()) != 0)
            return false;
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::string name = nameFor();
            if (copy.Publish(name, false)) {
                // The name must last as long as the write it guards.
                if (!SyncFolder(folder)) {
                    ::unlinkat(folder, name.c_str(), 0);
                    return false;
                }
                backup_ = std::move(name);
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        return false;
    }

    void DropBackup() {
        if (!backup_.empty())
            ::unlinkat(backupFolder_, backup_.c_str(), 0);
        backup_.clear();
    }

    Fd folder_;
    std::string name_;
    Kind kind_;
    Fd file_;
    struct stat st_;
    Temporary temporary_;
    bool unnamed_;
    bool refused_ = false;
    Fd stateFolder_;
    int backupFolder_ = -1; // folder_ or stateFolder_
    std::string backup_;    // its name there; empty: none
};

constexpr int kMaxLinks = 40; // as the kernel's own limit on a path's symbolic links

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
        for (int links = 0; links <= kMaxLinks; ++links) {
            if (name.empty() || name == "." || name == "..")
                return nullptr;
            Fd file(::openat(folder.get(), name.c_str(),
                             O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
            if (file) {
                struct stat st {};
                if (::fstat(file.get(), &st) != 0 || !MayOpenIn(folder.get(), st))
                    return nullptr;
                const auto kind = S_ISREG(st.st_mode) ? PosixSaveTarget::Kind::Regular
                                                      : PosixSaveTarget::Kind::Special;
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

std::unique_ptr<FileSystem> MakePosixFileSystem(bool unnamedTemporaries) {
    return std::make_unique<PosixFileSystem>(unnamedTemporaries);
}

FileSystem& PlatformFileSystem() {
    static PosixFileSystem files(true);
    return files;
}
