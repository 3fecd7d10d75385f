// Records the caller of every throw. The program is linked with --wrap=__cxa_throw, so every
// throw, the library's own included, passes through here on its way to the runtime.
#include "ThrowSite.h"

#include <typeinfo>

namespace {
const void* lastSite = nullptr;
}

extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));

[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    lastSite = __builtin_return_address(0);
    __real___cxa_throw(object, type, destroy);
}
}

const void* LastThrowSite() {
    return lastSite;
}
