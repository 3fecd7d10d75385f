// Saves a text as a scenario, in a process of its own, so that tests can run a save as
// another user, under limits, or kill it part-way.
//   save_probe [options] <filename text> <content file>
//   save_probe [options] <filename text> --fill COUNT CHAR
// --announce writes a line "saving" to standard output as the save starts.
// --named-temporaries saves as on a file system without unnamed files. --spare-memory
// limits the address space to what is in use plus BYTES once the text is read, so that the
// save's own allocations run out. Prints the failure message, if any.
// Exit: 0 saved, 1 failure message, 2 misuse, 3 out of memory.
#include "SaveScenario.h"
#include "posix/FileCalls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include <sys/resource.h>

namespace {

// The address space in use now, from the kernel's own account.
long long AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::atoll(line.c_str() + 7) * 1024;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    int at = 1;
    bool announce = false;
    bool named = false;
    long long spare = -1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--announce") == 0)
            announce = true;
        else if (std::strcmp(argv[at], "--named-temporaries") == 0)
            named = true;
        else if (std::strcmp(argv[at], "--spare-memory") == 0 && at + 1 < argc)
            spare = std::atoll(argv[++at]);
        else
            return 2;
    }
    std::string text;
    if (argc - at == 4 && std::strcmp(argv[at + 1], "--fill") == 0) {
        text.assign(static_cast<std::size_t>(std::atoll(argv[at + 2])), argv[at + 3][0]);
    } else if (argc - at == 2) {
        std::ifstream content(argv[at + 1], std::ios::binary);
        if (!content)
            return 2;
        text.assign(std::istreambuf_iterator<char>(content), std::istreambuf_iterator<char>());
    } else {
        return 2;
    }
    const std::string filenameText = argv[at];

    if (spare >= 0) {
        const long long inUse = AddressSpaceInUse();
        const rlimit limit{rlim_t(inUse + spare), rlim_t(inUse + spare)};
        if (inUse < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            return 2;
    }
    if (announce) {
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
    }
    try {
        // Handed out as a copy, as the text area hands out its text.
        const std::unique_ptr<FileSystem> files = MakePosixFileSystem(!named);
        SaveScenario(
            filenameText, [&text] { return text; }, *files);
    } catch (const CommandError& e) {
        std::fwrite(e.message().data(), 1, e.message().size(), stdout);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("Out of memory", stdout);
        return 3;
    }
    return 0;
}
