#include "Backup.h"

#include "Temporary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace filesave {

namespace {

// Recognisable beside the file should a kill leave one behind.
constexpr const char* BackupPrefix = ".scn-backup-";

// Root and the user may change a folder on the way to the state folder; no one else may.
bool trustedOwner(uid_t owner, uid_t user) {
    return owner == 0 || owner == user;
}

// Owned by root or the user and writable by no one else, or sticky, where others may add
// entries but not move or replace ours: what OpenSSH asks of the folders above a key.
bool safeOnTheWay(const struct stat& folder, uid_t user) {
    return S_ISDIR(folder.st_mode) && trustedOwner(folder.st_uid, user) &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (folder.st_mode & S_ISVTX) != 0);
}

std::deque<std::string> pathParts(const std::string& path) {
    std::deque<std::string> parts;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at)
            parts.emplace_back(path, at, end - at);
        at = end + 1;
    }
    return parts;
}

std::string readLinkAt(int folder, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(size));
    return target;
}

// A backup in the state folder is named after the file, so that its owner finds it there:
// "<file name>.backup-XXXXXXXX", the file name shortened to fit the system's limit.
std::string stateBackupName(const std::string& fileName) {
    const std::string suffix = RandomName(".backup-");
    std::size_t keep = std::min(fileName.size(), std::size_t(NAME_MAX) - suffix.size());
    while (keep > 0 && keep < fileName.size() &&
           (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80)
        --keep; // not inside a character
    return fileName.substr(0, keep) + suffix;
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
        ::fstat(walked.back().get(), &st) != 0 || !safeOnTheWay(st, user))
        return Fd();
    std::deque<std::string> rest = pathParts(path);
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
                !S_ISLNK(link.st_mode) || !trustedOwner(link.st_uid, user) || ++links > 40)
                return Fd();
            const std::string target = readLinkAt(at, part);
            if (target.empty())
                return Fd();
            if (target[0] == '/')
                walked.resize(1);
            std::deque<std::string> through = pathParts(target);
            rest.insert(rest.begin(), through.begin(), through.end());
            continue;
        }
        if (!last) {
            if (!safeOnTheWay(st, user))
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

bool Backup::Keep(int folder, const std::string& name, std::string_view earlier,
                  bool mayBeUnnamed) {
    if (keepAt(folder, "", earlier, mayBeUnnamed))
        return true;
    stateFolder_ = OpenStateFolder(StateFolderPath(), ::geteuid());
    return stateFolder_ && keepAt(stateFolder_.get(), name, earlier, mayBeUnnamed);
}

void Backup::Drop() {
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
}

// In `folder`: ".scn-backup-XXXXXXXX", or "<named>.backup-XXXXXXXX" when `named` is given.
bool Backup::keepAt(int folder, const std::string& named, std::string_view earlier,
                    bool mayBeUnnamed) {
    Temporary copy;
    if (!copy.Make(folder, 0600, mayBeUnnamed) || !WriteAllAt(copy.get(), earlier) ||
        ::fsync(copy.get()) != 0)
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = named.empty() ? RandomName(BackupPrefix) : stateBackupName(named);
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
