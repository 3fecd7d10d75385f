/*
 * Reports a start-up exception in an error box that names the file of the module holding the throw
 * site and the site's offset in it. CharLowerAfterFirst plays no part in that.
 */
#include "Startup.h"

#include "FailureText.h"
#include "ThrowSite.h"

#include <cstdint>

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ModulePath(HMODULE module) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer's size means a truncated path, so the buffer doubles, 260
        // to 520 and on, until the path fits.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string CharLowerAfterFirst(std::string_view name) {
    std::string lowered(name);
    if (lowered.size() > 1)
        CharLowerBuffA(lowered.data() + 1, static_cast<DWORD>(lowered.size() - 1));
    return lowered;
}

int ReportStartupFailure() noexcept {
    try {
        HMODULE module = GetModuleHandleA(nullptr);
        std::uintptr_t offset = 0;
        if (const void* site = LastThrowSite()) {
            HMODULE owner = nullptr;
            // If no module holds the site, the program's own file and offset 0 stand. The lookup
            // adds no reference, so there is none to release.
            if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCSTR>(site), &owner)) {
                module = owner;
                offset = reinterpret_cast<std::uintptr_t>(site) -
                         reinterpret_cast<std::uintptr_t>(owner);
            }
        }
        const std::string text =
            StartupFailureText(CurrentFailureTypeName(), fileNameOf(ModulePath(module)), offset,
                               CurrentFailureMessage());
        MessageBoxA(nullptr, text.c_str(), "Application Error",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        // A fixed text, since composing the other may be what threw; an exception leaving this
        // noexcept function would terminate the program.
        MessageBoxA(nullptr, "Out of memory.", "Application Error",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
    return 1;
}
