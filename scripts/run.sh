#!/usr/bin/env bash
# Sets up everything, builds and starts the program: bash scripts/run.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
build_tree "$ROOT/build"
if [ ! -x "$ROOT/build/app/qt/scenario-composer" ]; then
    echo "The window is not built yet." >&2
    exit 1
fi
exec "$ROOT/build/app/qt/scenario-composer"
