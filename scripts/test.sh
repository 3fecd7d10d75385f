#!/usr/bin/env bash
# Sets up everything and runs all tests: bash scripts/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth xdotool x11-utils imagemagick util-linux openbox

build_tree "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"
