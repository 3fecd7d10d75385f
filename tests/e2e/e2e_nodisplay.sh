#!/usr/bin/env bash
# Where no display can be opened the program says so in one line of its own on standard error
# and exits with code 1: with no display named, and with one named where no server listens.
# Usage: e2e_nodisplay.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
exit "$failed"
