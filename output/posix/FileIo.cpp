#include "FileIo.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/random.h>

namespace filesave {

namespace {

// A pipe or device has this long to take the whole text; the window waits for no longer.
constexpr std::chrono::seconds SpecialFileDeadline{5};

// The kernel protects its own path walks in sticky shared folders (such as /tmp) from names
// that another user planted; the save walks the last links itself, so it applies the same
// rules, as the common distributions set them (protected_symlinks=1, protected_regular=2,
// protected_fifos=2), whatever this machine's setting. Root is no exception, as in the kernel.
bool stickyAndWritableBy(const struct stat& folder, mode_t others) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & others) != 0;
}

// An existing file or pipe there is opened only when it is the saving user's or the folder
// owner's; a folder writable by its group counts as shared.
bool mayOpen(const struct stat& folder, const struct stat& file) {
    return !(S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode)) ||
           !stickyAndWritableBy(folder, S_IWOTH | S_IWGRP) || file.st_uid == ::geteuid() ||
           file.st_uid == folder.st_uid;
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

} // namespace

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A link there is followed only when it is the saving user's or the folder owner's.
bool MayFollow(const struct stat& folder, const struct stat& link) {
    return !stickyAndWritableBy(folder, S_IWOTH) || link.st_uid == ::geteuid() ||
           link.st_uid == folder.st_uid;
}

bool MayOpenIn(int folder, const struct stat& file) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && mayOpen(st, file);
}

Fd OpenFolder(int base, const std::string& folder) {
    Fd fd(::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd && errno == EACCES)
        fd = Fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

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

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    std::size_t written = 0;
    return WriteAllAt(fd, bytes, offset, written);
}

bool WriteAllInTime(int fd, std::string_view bytes) {
    SigpipeHeld held;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + SpecialFileDeadline;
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

} // namespace filesave
