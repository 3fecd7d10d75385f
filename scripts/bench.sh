#!/usr/bin/env bash
# Builds and runs the benchmark, and prints every figure beside its floor, measured in the
# same run, with their ratio and its budget: bash scripts/bench.sh
# Exits non-zero when a ratio is over its budget or a measurement could not be made.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}" libx11-dev xvfb xauth wine64 "${WINDOWS_PACKAGES[@]}"

BUILD="$ROOT/build-bench"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j2 --target sc-bench sc-bench-bare-window sc-bench-startup >/dev/null
# The program is needed for the start-up rows only; without it the other rows are still made.
program_built=0
if cmake --build "$BUILD" -j2 --target scenario-composer >"$BUILD/program-build.log" 2>&1; then
    program_built=1
    program=$(find "$BUILD/app" -type f -name scenario-composer -perm -u+x | head -n 1)
fi

# Scratch space beside the build, on the disk a user's files would be on.
work=$(mktemp -d "$BUILD/bench-run.XXXXXX")
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

rows="$work/rows"
: >"$rows"
failed=0
measure() { # name, then the command; its ROW lines are collected
    echo "Measuring: $1" >&2
    shift
    if ! "$@" 2>"$work/err" | grep '^ROW|' >>"$rows"; then
        echo "  failed:" >&2
        sed 's/^/  /' "$work/err" >&2
        failed=1
    fi
}

# The in-process figures run on the offscreen platform, each kind in a fresh process.
measure "appending" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" append
measure "composing" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" compose
measure "saving" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" save "$work"
measure "memory of saving" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" save-memory "$work"
measure "one long line" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" long-line
measure "one long line in a field" env QT_QPA_PLATFORM=offscreen "$BUILD/bench/sc-bench" field-line

# Start-up runs the real program and the bare window on an X server of the benchmark's own.
if [ "$program_built" = 1 ]; then
    . "$ROOT/tests/e2e/xserver.sh"
    if start_xvfb "$work" 1280x1024x24; then
        xvfb_pid=$XVFB_PID
        measure "start-up" env -u QT_QPA_PLATFORM \
            "$BUILD/bench/sc-bench-startup" 15 "$program" "$BUILD/bench/sc-bench-bare-window"
    else
        xvfb_pid=$XVFB_PID
        failed=1
    fi
else
    echo "Start-up: the program did not build (see $BUILD/program-build.log)" >&2
    failed=1
fi

# The Windows program under Wine, against a bare Win32 window, and its size.
if SC_JOBS=2 bash "$ROOT/scripts/windows.sh" >"$work/windows-build.log" 2>&1; then
    measure "Windows program" bash "$ROOT/bench/win32/bench.sh" "$ROOT/build-windows"
else
    echo "Windows program: the build failed:" >&2
    sed 's/^/  /' "$work/windows-build.log" >&2
    failed=1
fi

# The table: ratio = figure / floor; a budget of 0 marks a row shown for comparison only.
awk -F'|' -v failed="$failed" '
    BEGIN {
        print "| Figure | Value | Floor | Floor value | Ratio | Budget | Result |"
        print "|---|---:|---|---:|---:|---:|---|"
    }
    {
        ratio = $5 > 0 ? $3 / $5 : 0
        if ($7 + 0 == 0) { budget = "-"; result = "for comparison" }
        else {
            budget = sprintf("%.2f", $7)
            result = (ratio <= $7 + 0) ? "ok" : "OVER BUDGET"
            if (ratio > $7 + 0) over = 1
        }
        printf "| %s | %.4g %s | %s | %.4g %s | %.2f | %s | %s |\n", $2, $3, $6, $4, $5, $6, ratio, budget, result
    }
    END {
        if (over || failed) {
            print (over ? "\nA ratio is over its budget." : "\nA measurement could not be made.")
            exit 1
        }
    }' "$rows"
