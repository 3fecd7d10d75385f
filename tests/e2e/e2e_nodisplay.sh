#!/usr/bin/env bash
# Where no display can be opened the program says so in one line of its own on standard error
# and exits with code 1: with no display named, and with one named where no server listens,
# whichever platform the toolkit is asked for (X or Wayland), so that no message of the
# toolkit's (such as its advice to reinstall) shows.
# Usage: e2e_nodisplay.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Where the toolkit looks for a Wayland compositor's socket: a folder with none in it.
mkdir -m 700 "$work/runtime"

# A display number with no server behind it.
free=4242
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

failed=0
check() { # what, expected line, then the environment changes
    local what=$1 expected=$2
    shift 2
    rm -rf "$work/run" && mkdir "$work/run"
    (cd "$work/run" && exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program") \
        >"$work/out" 2>"$work/err" </dev/null
    local status=$?
    local problem=
    if [ "$status" -ne 1 ]; then
        problem="exit code $status, expected 1"
    elif [ "$(cat "$work/err")" != "$expected" ]; then
        problem="standard error is not the one line expected"
    elif [ -s "$work/out" ]; then
        problem="something on standard output"
    elif [ -n "$(ls -A "$work/run")" ]; then
        problem="files left behind: $(ls -A "$work/run")"
    fi
    if [ -n "$problem" ]; then
        echo "FAIL ($what): $problem; expected: $expected; standard error was:"
        sed 's/^/    /' "$work/err"
        failed=1
    else
        echo "ok ($what): $(cat "$work/err")"
    fi
}

check "no display named" \
    "scenario-composer: no display could be opened (DISPLAY is not set)." -u DISPLAY
check "no server at the display named" \
    "scenario-composer: no display could be opened at DISPLAY=:$free." DISPLAY=":$free"
check "Wayland asked for, no display named" \
    "scenario-composer: no display could be opened (WAYLAND_DISPLAY is not set)." \
    -u DISPLAY QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/runtime"
check "Wayland asked for, no compositor at the display named" \
    "scenario-composer: no display could be opened at WAYLAND_DISPLAY=wayland-none." \
    -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$work/runtime"
check "Wayland asked for, an X display named" \
    "scenario-composer: no display could be opened (WAYLAND_DISPLAY is not set)." \
    DISPLAY=":$free" QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/runtime"
check "X asked for, a Wayland display named" \
    "scenario-composer: no display could be opened (DISPLAY is not set)." \
    -u DISPLAY QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$work/runtime"
exit "$failed"
