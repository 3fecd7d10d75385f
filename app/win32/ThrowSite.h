#pragma once

// Where the most recent exception was thrown from: the code that called the throw. Null when
// the build does not record it.
const void* LastThrowSite();
