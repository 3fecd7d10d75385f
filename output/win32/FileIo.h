// The handle calls of the Windows save: the ANSI calls, the path exactly as typed, the bytes
// unconverted; whole writes and reads.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace filesave {

class Handle {
public:
    Handle() = default;
    // Some calls give a null handle for failure, others INVALID_HANDLE_VALUE: both are empty.
    explicit Handle(HANDLE h) : h_(h ? h : INVALID_HANDLE_VALUE) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Opens with no sharing at all: while the save runs, no other program reads, writes or
// deletes the file. `error` gets the system's reason on failure.
Handle OpenUnshared(const std::string& path, DWORD access, DWORD disposition, DWORD& error);

bool SeekTo(HANDLE h, size_t offset);

// WriteFile counts in DWORD; a text beyond that goes in pieces. `written` tells how far it got.
bool WriteAll(HANDLE h, std::string_view bytes, size_t& written);
bool WriteAll(HANDLE h, std::string_view bytes);

// A pipe or device that takes no text leaves WriteFile waiting for ever, and the window with
// it; after a few seconds the write is cancelled and counts as failed.
bool WriteAllInTime(HANDLE h, std::string_view bytes);

bool ReadAll(HANDLE h, std::string& bytes);

// Eight hex digits' worth that differs between processes and between calls, for names of our
// own.
unsigned long NextDraw();

// The folder part of `path` with its separator: `\` and `/` both separate, and in "C:name"
// the drive is the folder.
std::string FolderOf(const std::string& path);

// `text` in UTF-16, read in the code page that the ANSI file calls use.
std::wstring Widen(const std::string& text);

// `path` in full as the system resolves it ("a.scn." opens "a.scn"), for a rename by handle:
// that resolves a relative name against the current folder, not the file's. Empty when the
// path does not resolve.
std::wstring FullPath(const std::string& path);

} // namespace filesave
