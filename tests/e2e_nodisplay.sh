#!/usr/bin/env bash
# Without any display the program ends with the start-up failure text on standard error and
# exit code 1, not with the toolkit's abort.
# Usage: e2e_nodisplay.sh PROGRAM
set -uo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program") \
    >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
if [ "$status" -ne 1 ]; then
    echo "FAIL: exit code $status, expected 1" >&2
    exit 1
fi
if ! grep -qx 'Exception ToolkitStartupError in module scenario-composer at 00000000\.' "$work/err"; then
    echo "FAIL: no start-up failure text on standard error" >&2
    exit 1
fi
# The message follows the first line, and its last line ends in the full stop.
last=$(sed -n '/^Exception ToolkitStartupError/,$p' "$work/err" | tail -1)
if [ "$last" = . ] || [ "${last%.}" = "$last" ] || [ "$(sed -n '/^Exception ToolkitStartupError/,$p' "$work/err" | wc -l)" -lt 2 ]; then
    echo "FAIL: message missing or badly ended: '$last'" >&2
    exit 1
fi
if [ -n "$(ls -A "$work" | grep -vx -e out -e err)" ]; then
    echo "FAIL: files left behind: $(ls -A "$work")" >&2
    exit 1
fi
echo "no-display run passed: start-up failure reported, exit code 1"
