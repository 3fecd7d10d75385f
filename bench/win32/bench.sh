#!/usr/bin/env bash
# The Windows program's benchmark rows, under Wine: start-up to its shown window and its peak
# memory against a bare Win32 window of the same size, both under one running Wine server, and
# the size of the program. Prints ROW lines as scripts/bench.sh collects them:
#   ROW|figure|value|floor name|floor value|unit|budget
# Usage: bash bench/win32/bench.sh [BUILD_WINDOWS_DIR] [RUNS]  (after bash scripts/windows.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$ROOT/build-windows}")
runs=${2:-9}
exe="$build/scenario-composer.exe"
[ -f "$exe" ] || { echo "no $exe: run bash scripts/windows.sh first" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
. "$ROOT/tests/xserver.sh"
. "$ROOT/tests/wine.sh"
cleanup() {
    wine_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cxx=x86_64-w64-mingw32-g++-posix
flags=(-std=c++17 -O2 -Wall -Wextra -static -s)
"$cxx" "${flags[@]}" -mwindows -o "$work/bare.exe" "$ROOT/bench/win32/bare_window.cpp"
"$cxx" "${flags[@]}" -mwindows -o "$work/startup.exe" "$ROOT/bench/win32/startup.cpp" -lpsapi

start_xvfb "$work" 1280x1024x24 >&2
xvfb_pid=$XVFB_PID
wine_start "$work/wine" >&2
cp "$exe" "$work/scenario-composer.exe"
(cd "$work" && wine "$work/startup.exe" "$runs" 'scenario-composer.exe' 'bare.exe') |
    tr -d '\r' | grep '^ROW|'

size=$(stat -c %s "$exe")
printf 'ROW|Windows program size|%s|1 MiB|1024|KiB|1\n' "$(awk -v b="$size" 'BEGIN { printf "%.1f", b / 1024 }')"
