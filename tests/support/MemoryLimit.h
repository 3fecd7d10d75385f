#pragma once

#include <cstddef>

// Lets the process map at most `extraBytes` more than it has mapped now, so that memory runs
// out for real. False when the limit could not be set.
bool LimitAddressSpace(std::size_t extraBytes);
