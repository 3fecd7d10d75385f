#!/usr/bin/env bash
# The Windows program's benchmark rows, under Wine: start-up to its shown window and its peak
# memory against its floors, all under one running Wine server, and the size of the program.
# The floor with the budget is a window with the same manifest, common controls and native
# controls, made plainly: what the system itself costs. A bare window, with and without common
# controls, is shown beside it for comparison. Prints ROW lines as scripts/bench.sh collects them:
#   ROW|figure|value|floor name|floor value|unit|budget
# Usage: bash bench/win32/bench.sh [BUILD_WINDOWS_DIR] [RUNS]  (after bash scripts/windows.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$ROOT/build-windows}")
runs=${2:-15}
exe="$build/scenario-composer.exe"
[ -f "$exe" ] || { echo "no $exe: run bash scripts/windows.sh first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
. "$ROOT/tests/e2e/xserver.sh"
. "$ROOT/tests/wine.sh"
cleanup() {
    wine_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for program in sc-bench-startup sc-bench-bare-window sc-bench-common-controls \
    sc-bench-native-controls; do
    [ -f "$build/bench/$program.exe" ] || { echo "no $build/bench/$program.exe" >&2; exit 1; }
    cp "$build/bench/$program.exe" "$work/"
done

start_xvfb "$work" 1280x1024x24 >&2
xvfb_pid=$XVFB_PID
wine_start "$work/wine" >&2
cp "$exe" "$work/scenario-composer.exe"
(cd "$work" && wine sc-bench-startup.exe "$runs" scenario-composer.exe \
    'bare Win32 window, same size' sc-bench-bare-window.exe 0 \
    'bare window, common controls v6' sc-bench-common-controls.exe 0 \
    'same native controls, made plainly' sc-bench-native-controls.exe 1.25) |
    tr -d '\r' | grep '^ROW|'

size=$(stat -c %s "$exe")
printf 'ROW|Windows program size|%s|1 MiB|1024|KiB|1\n' "$(awk -v b="$size" 'BEGIN { printf "%.1f", b / 1024 }')"
