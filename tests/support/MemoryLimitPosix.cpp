#include "MemoryLimit.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

bool LimitAddressSpace(std::size_t extraBytes) {
    // What the process has mapped now, from the kernel's own count.
    std::ifstream status("/proc/self/status");
    std::string word;
    long kb = -1;
    while (status >> word)
        if (word == "VmSize:") {
            status >> kb;
            break;
        }
    if (kb < 0)
        return false;
    const rlim_t limit = static_cast<rlim_t>(kb) * 1024 + extraBytes;
    const rlimit lim{limit, limit};
    return setrlimit(RLIMIT_AS, &lim) == 0;
}
