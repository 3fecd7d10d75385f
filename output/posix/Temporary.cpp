#include "Temporary.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>

namespace filesave {

namespace {

// Short, so that it fits whatever the target's name, and recognisable should a kill leave one
// behind.
constexpr const char* TemporaryPrefix = ".scn-tmp-";

// Where the kernel lets an unnamed file be linked to a name, a temporary is made unnamed, so
// that a save cut short leaves nothing behind.
bool canLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

bool Temporary::Make(int folder, mode_t mode, bool mayBeUnnamed) {
    Discard();
    folder_ = folder;
    if (mayBeUnnamed && canLinkUnnamed()) {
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
        return linkUnnamed(name);
    if (name_.empty()) {
        // An unnamed file cannot be linked over a name: it gets a name of its own first.
        std::string own;
        for (int attempt = 0; attempt < 16 && own.empty(); ++attempt) {
            std::string candidate = RandomName(TemporaryPrefix);
            if (linkUnnamed(candidate))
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
    } else if (!renameNoReplace(name)) {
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

bool Temporary::linkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without /proc, the descriptor itself, which only a privileged process may link.
    return ::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool Temporary::renameNoReplace(const std::string& name) {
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

} // namespace filesave
