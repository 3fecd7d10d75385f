// Saves a text of one repeated byte through the Windows file seam, for the kill test:
//   save_once <path> <size> <byte> [as-on-windows]
// Prints "ready" once the target is open, then commits and prints how long that took, in
// milliseconds; exit 0 on success. With "as-on-windows" an existing file is replaced as on
// Windows, under Wine too, where the program itself writes it in place.
//   save_once hold
// Waits until it is ended: under Wine it keeps the server up between the saves, each of
// which would otherwise start it afresh.
#include "win32/FileCalls.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "hold")
        Sleep(INFINITE);
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "as-on-windows"))
        return 2;
    const std::string text(std::strtoul(argv[2], nullptr, 10), argv[3][0]);
    const std::unique_ptr<FileSystem> asOnWindows = MakeWin32FileSystem(true);
    FileSystem& files = argc == 5 ? *asOnWindows : PlatformFileSystem();
    std::unique_ptr<SaveTarget> target = files.Create(argv[1]);
    if (!target)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    const ULONGLONG begun = GetTickCount64();
    if (target->Commit(text) != CommitResult::Saved)
        return 1;
    std::printf("committed in %llu ms\n", GetTickCount64() - begun);
    return 0;
}
