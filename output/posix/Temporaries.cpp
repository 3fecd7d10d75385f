#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/xattr.h>

namespace filesave {

namespace {

// Names of our own files beside the target: short, so that they fit whatever the target's
// name, and recognisable should a kill leave one behind.
constexpr const char* TemporaryPrefix = ".scn-tmp-";
constexpr const char* BackupPrefix = ".scn-backup-";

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

// Where the kernel lets an unnamed file be linked to a name, a temporary is made unnamed, so
// that a save cut short leaves nothing behind.
bool CanLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Root and the user may change a folder on the way to the state folder; no one else may.
bool TrustedOwner(uid_t owner, uid_t user) {
    return owner == 0 || owner == user;
}

// Owned by root or the user and writable by no one else, or sticky, where others may add
// entries but not move or replace ours: what OpenSSH asks of the folders above a key.
bool SafeOnTheWay(const struct stat& folder, uid_t user) {
    return S_ISDIR(folder.st_mode) && TrustedOwner(folder.st_uid, user) &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (folder.st_mode & S_ISVTX) != 0);
}

std::deque<std::string> PathParts(const std::string& path) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            parts.emplace_back(path, at, end - at);
        at = end + 1;
    }
    return parts;
}

std::string ReadLinkAt(int folder, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(size));
    return target;
}

} // namespace

std::string StateFolderPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/scenario-composer";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/.local/state/scenario-composer";
}

Fd OpenStateFolder(const std::string& path, uid_t user) {
    // The walk holds each folder it has checked, so that what it makes or opens next is in a
    // folder that no one else could have swapped; ".." goes back to the one before.
    std::vector<Fd> walked;
    walked.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (path.empty() || path[0] != '/' || !walked.back() ||
        ::fstat(walked.back().get(), &st) != 0 || !SafeOnTheWay(st, user))
        return Fd();
    std::deque<std::string> rest = PathParts(path);
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (walked.size() > 1)
                walked.pop_back();
            continue;
        }
        const bool last = rest.empty();
        const int at = walked.back().get();
        const int flags = (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Fd next(::openat(at, part.c_str(), flags));
        if (!next && errno == ENOENT) {
            if (::mkdirat(at, part.c_str(), 0700) != 0 && errno != EEXIST)
                return Fd();
            next = Fd(::openat(at, part.c_str(), flags));
        }
        if (!next || ::fstat(next.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            // A link on the way is followed when root or the user made it; the state folder
            // itself must be a real folder.
            struct stat link {};
            if (last || ::fstatat(at, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISLNK(link.st_mode) || !TrustedOwner(link.st_uid, user) || ++links > 40)
                return Fd();
            const std::string target = ReadLinkAt(at, part);
            if (target.empty())
                return Fd();
            if (target[0] == '/')
                walked.resize(1);
            std::deque<std::string> through = PathParts(target);
            rest.insert(rest.begin(), through.begin(), through.end());
            continue;
        }
        if (!last) {
            if (!SafeOnTheWay(st, user))
                return Fd();
            walked.push_back(std::move(next));
            continue;
        }
        // The user's own, written by no one else; readable by the user alone before a backup
        // goes in.
        if (st.st_uid != user || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return Fd();
        if ((st.st_mode & 077) != 0 && ::fchmod(next.get(), st.st_mode & 0700) != 0)
            return Fd();
        return next;
    }
    return Fd();
}

namespace {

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

} // namespace

bool Temporary::Make(int folder, mode_t mode, bool mayBeUnnamed) {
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
        std::string name = RandomName(TemporaryPrefix);
        fd_ = Fd(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC,
                          mode));
        if (fd_) {
            name_ = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool Temporary::Publish(const std::string& name, bool replace) {
    if (name_.empty() && !replace)
        return LinkUnnamed(name);
    if (name_.empty()) {
        // An unnamed file cannot be linked over a name: it gets a name of its own first.
        std::string own;
        for (int attempt = 0; attempt < 16 && own.empty(); ++attempt) {
            std::string candidate = RandomName(TemporaryPrefix);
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

void Temporary::Discard() {
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
    fd_.Reset();
}

bool Temporary::LinkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without /proc, the descriptor itself, which only a privileged process may link.
    return ::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool Temporary::RenameNoReplace(const std::string& name) {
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

bool Backup::Keep(int folder, const std::string& name, std::string_view earlier,
                  bool mayBeUnnamed) {
    if (KeepAt(folder, "", earlier, mayBeUnnamed))
        return true;
    stateFolder_ = OpenStateFolder(StateFolderPath(), ::geteuid());
    return stateFolder_ && KeepAt(stateFolder_.get(), name, earlier, mayBeUnnamed);
}

void Backup::Drop() {
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
}

// In `folder`: ".scn-backup-XXXXXXXX", or "<named>.backup-XXXXXXXX" when `named` is given.
bool Backup::KeepAt(int folder, const std::string& named, std::string_view earlier,
                    bool mayBeUnnamed) {
    Temporary copy;
    if (!copy.Make(folder, 0600, mayBeUnnamed) || !WriteAllAt(copy.fd(), earlier) ||
        ::fsync(copy.fd()) != 0)
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = named.empty() ? RandomName(BackupPrefix) : StateBackupName(named);
        if (copy.Publish(name, false)) {
            // The name must last as long as the write it guards.
            if (!SyncFolder(folder)) {
                ::unlinkat(folder, name.c_str(), 0);
                return false;
            }
            folder_ = folder;
            name_ = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

} // namespace filesave
