/*
 * Does the handle work of a save: opening files unshared, moving whole buffers despite the DWORD
 * limit of each system call, and turning typed paths into the UTF-16 forms a rename needs. Reads
 * and writes loop until the full count is through, and a call that moves nothing ends them as
 * failed. The timed write runs the ordinary write loop while a second thread stands by to cancel
 * it. Failure comes back as false, an empty handle or an empty string.
 */
#include "FileIo.h"

#include <algorithm>
#include <cstdint>

namespace filesave {

namespace {

// How long a pipe or device has to take the text.
constexpr DWORD DeviceWriteTimeoutMs = 5000;

// Lives on the stack of WriteAllInTime and borrows its handles, so the watcher thread must end
// before that function returns.
struct Watchdog {
    HANDLE writer;
    HANDLE done;
};

DWORD WINAPI cancelWhenLate(void* arg) {
    const Watchdog& watch = *static_cast<Watchdog*>(arg);
    if (WaitForSingleObject(watch.done, DeviceWriteTimeoutMs) == WAIT_TIMEOUT)
        CancelSynchronousIo(watch.writer);
    return 0;
}

} // namespace

Handle OpenUnshared(const std::string& path, DWORD access, DWORD disposition, DWORD& error) {
    HANDLE h =
        CreateFileA(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Read at once, before another call can change it; success is set explicitly because
    // CreateFile may leave a last error even when it opens the file.
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    return Handle(h);
}

bool SeekTo(HANDLE h, size_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

bool WriteAll(HANDLE h, std::string_view bytes, size_t& written) {
    constexpr size_t Piece = 1u << 30;
    written = 0;
    while (written < bytes.size()) {
        const size_t left = bytes.size() - written;
        const DWORD asked = static_cast<DWORD>(left < Piece ? left : Piece);
        DWORD done = 0;
        // Success with zero bytes must also end the loop, which would otherwise repeat for ever.
        if (!WriteFile(h, bytes.data() + written, asked, &done, nullptr) || done == 0)
            return false;
        written += done;
    }
    return true;
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    size_t written = 0;
    return WriteAll(h, bytes, written);
}

bool WriteAllInTime(HANDLE h, std::string_view bytes) {
    if (bytes.empty())
        return true;
    // A real handle, since the pseudo-handle from GetCurrentThread would mean the watcher itself
    // when used there; CancelSynchronousIo requires THREAD_TERMINATE.
    Handle writer(OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId()));
    Handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!writer || !done)
        return false;
    Watchdog watch{writer.get(), done.get()};
    Handle watcher(CreateThread(nullptr, 0, cancelWhenLate, &watch, 0, nullptr));
    if (!watcher)
        return false;
    // The time limit covers the whole text, not each piece.
    const bool written = WriteAll(h, bytes);
    // The watcher is gone before anything else of this thread could be cancelled.
    SetEvent(done.get());
    WaitForSingleObject(watcher.get(), INFINITE);
    return written;
}

bool ReadAll(HANDLE h, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > bytes.max_size())
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t left = bytes.size() - done;
        const DWORD asked = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
        DWORD got = 0;
        // Zero bytes here means the file ended before the size it reported.
        if (!ReadFile(h, &bytes[done], asked, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// Walks by characters, because in a double-byte code page a trail byte may equal `\`.
std::string FolderOf(const std::string& path) {
    // One past the last separator: "C:a.scn" gives "C:", "a.scn" gives an empty string.
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || (c == ':' && i == 1))
            end = i + 1;
    }
    return path.substr(0, end);
}

std::wstring Widen(const std::string& text) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int size =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            size);
    return wide;
}

std::wstring FullPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    if (wide.empty())
        return {};
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    // The first call's size counts the terminating null, this length does not, so a length not
    // below size means the result did not fit.
    const DWORD length = size ? GetFullPathNameW(wide.c_str(), size, &full[0], nullptr) : 0;
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    return full;
}

unsigned long NextDraw() {
    static uint32_t counter = 0;
    static const uint32_t seed =
        GetCurrentProcessId() * 2654435761u ^ static_cast<uint32_t>(GetTickCount64());
    // An odd multiplier modulo 2^32 gives no repeat until the counter itself wraps.
    return seed + ++counter * 2246822519u;
}

} // namespace filesave
