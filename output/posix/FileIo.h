// The descriptor calls of the POSIX save: opening by folder and name, whole writes and reads.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace filesave {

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

// The folder part and the last name of a path; the folder "." when there is none.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// A symbolic link in `folder` is followed only where the kernel would follow it.
bool MayFollow(const struct stat& folder, const struct stat& link);
// An existing file in the folder is opened only where the kernel would open it.
bool MayOpenIn(int folder, const struct stat& file);

// Opened to be synced where it can be; a folder that may not be read is still usable as the
// base of the other calls.
Fd OpenFolder(int base, const std::string& folder);

// Durability of a rename or a link. A folder that cannot be synced (opened only as a path, or
// on a file system without it) is no failure; an I/O error is.
bool SyncFolder(int folder);

// All of `bytes` at `offset`; `written` tells how far it got.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset, std::size_t& written);
bool WriteAllAt(int fd, std::string_view bytes, off_t offset = 0);

// A pipe or device, opened non-blocking: it takes the text within a few seconds or the write
// fails, so that a pipe nobody reads cannot hold the window.
bool WriteAllInTime(int fd, std::string_view bytes);

// `prefix` and eight hexadecimal digits that differ between processes and between calls.
std::string RandomName(const char* prefix);

// The whole content of a file, to put back should writing over it fail.
bool ReadAll(int fd, off_t sizeHint, std::string& content);

} // namespace filesave
