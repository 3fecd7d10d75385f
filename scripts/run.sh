#!/usr/bin/env bash
# Sets up what the program needs, builds it alone and starts it: bash scripts/run.sh
# The program is then build/app/qt/scenario-composer; the tests, the benchmark and GoogleTest
# are left to scripts/test.sh and scripts/bench.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)" --target scenario-composer
if [ ! -x "$ROOT/build/app/qt/scenario-composer" ]; then
    echo "The window is not built yet." >&2
    exit 1
fi
exec "$ROOT/build/app/qt/scenario-composer"
