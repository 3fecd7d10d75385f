// Saves a text of one repeated byte through the Windows file seam, for the kill test:
//   save_once <path> <size> <byte>
// Prints "ready" once the target is open, then commits; exit 0 on success.
#include "FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string text(std::strtoul(argv[2], nullptr, 10), argv[3][0]);
    std::unique_ptr<SaveTarget> target = PlatformFileSystem().Create(argv[1]);
    if (!target)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return target->Commit(text) ? 0 : 1;
}
