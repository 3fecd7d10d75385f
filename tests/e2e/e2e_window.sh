#!/usr/bin/env bash
# The program in a real X server with a window manager, driven from outside by xdotool:
# compose the typical scenario, save it, compare the file byte for byte, keep a screenshot,
# close the window with Alt+F4 and expect exit code 0.
# Usage: e2e_window.sh PROGRAM SC_CONTROLS ARTIFACT_DIR
set -euo pipefail
program=$(realpath "$1")
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=

cleanup() {
    local pid
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Waits for a condition, trying every tenth of a second for at most ten seconds.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    fail "gave up waiting for $what"
}

. "$(dirname "$0")/controls.sh"
load_controls "$2" || fail "no control table from $2"
. "$(dirname "$0")/xserver.sh"
start_xvfb "$work" 1024x600x24 || fail "no X server"
xvfb_pid=$XVFB_PID
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

HOME="$work" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" wm_ready

# Under LeakSanitizer: the system's D-Bus library, which the toolkit's X11 integration
# loads, keeps an allocation to the end; that one is not the program's to free.
if [ -n "${LSAN_OPTIONS:-}${ASAN_OPTIONS:-}" ]; then
    supp=$(echo "${LSAN_OPTIONS:-}" | sed -n 's/.*suppressions=\([^:]*\).*/\1/p')
    { [ -n "$supp" ] && [ -f "$supp" ] && cat "$supp"; echo 'leak:libdbus-1.so'; } >"$work/lsan.supp"
    LSAN_OPTIONS="$(echo "${LSAN_OPTIONS:-}" | sed 's/suppressions=[^:]*//'):suppressions=$work/lsan.supp"
    export LSAN_OPTIONS
fi

mkdir "$work/scratch"
(cd "$work/scratch" && exec "$program" >"$work/app.log" 2>&1) &
app_pid=$!

find_window() { wid=$(xdotool search --onlyvisible --pid "$app_pid" --name 'scenario-composer' | head -1); [ -n "$wid" ]; }
wait_for "the window" find_window
wait_for "the window to become active" sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $wid ]"

expected_title="scenario-composer                              Build 1, Launchpad Works, Kestrel, 2026"
[ "$(xdotool getwindowname "$wid")" = "$expected_title" ] || fail "caption: $(xdotool getwindowname "$wid")"

# Client area and where the window manager put the frame.
info=$(xwininfo -id "$wid")
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
cx=$(field 'Absolute upper-left X')
cy=$(field 'Absolute upper-left Y')
[ "$(field Width)x$(field Height)" = 684x399 ] || fail "client size $(field Width)x$(field Height)"
frame_x=$((cx - $(field 'Relative upper-left X')))
frame_y=$((cy - $(field 'Relative upper-left Y')))
[ "$frame_x,$frame_y" = 235,106 ] || fail "frame at $frame_x,$frame_y"
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 by 32 icon"

# Clicks at a point of a control (control_point's offsets; the middle by default).
click_at() {
    local point
    point=$(control_point "$1" "${2:-c}" "${3:-c}") || fail "no control $1 in the table"
    set -- $point
    xdotool mousemove --sync $((cx + $1)) $((cy + $2)) click 1
}
type_text() { xdotool type --delay 15 -- "$1"; }
replace_text() { click_at "$1"; xdotool key ctrl+a; type_text "$2"; }
count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
windows_are() { [ "$(count_windows)" "$1" "$2" ]; }
main_windows=$(count_windows)
# Opens a selector's list with its arrow at the right end and picks the first (Home) or last
# (End) item.
pick() {
    wait_for "the last list to close" windows_are -eq "$main_windows"
    click_at "$1" -8 c
    wait_for "the drop-down list" windows_are -gt "$main_windows"
    xdotool key "$2" Return
}

# The focus starts in the text area: a hand-typed first line.
type_text "; typed by hand"
xdotool key Return
replace_text Edit1 "Moon base run"
click_at Button2                         # Add description
replace_text Edit2 "51982.25"
click_at Button3                         # Set MJD
click_at Button7                         # Begin adding ships
pick ComboBox1 Home                      # ship: Delta Glider
pick ComboBox2 Home                      # base: Cape Canaveral
click_at Button5                         # Add vessel
pick ComboBox1 End                       # ship: Shuttle Alpha
pick ComboBox2 End                       # base: Habana
click_at SpinEdit1 -5 5                  # the pad field's up arrow: 1 becomes 2
click_at Button5                         # Add vessel
click_at Button6                         # End adding ships
replace_text filename "moon-run"
click_at Button1                         # Save Orbiter-scenario

saved="$work/scratch/moon-run.scn"
wait_for "the saved file" test -s "$saved"
printf '%s\r\n' \
    '; typed by hand' \
    BEGIN_DESC 'Moon base run' END_DESC '' \
    BEGIN_ENVIRONMENT '  System Sol' '  Date MJD 51982.25' END_ENVIRONMENT '' \
    BEGIN_SHIPS \
    GL-01:DeltaGlider '  STATUS Landed Earth' '  BASE Cape Canaveral:1' '  HEADING 150.00' END \
    SH-01:ShuttleA '  STATUS Landed Earth' '  BASE Habana:2' '  HEADING 150.00' END \
    END_SHIPS '' >"$work/expected.scn"
# The file appears whole: it is written beside and renamed into place.
cmp "$saved" "$work/expected.scn" >&2 || fail "saved file differs"

import -window root "$artifacts/window.png"

# Unsaved text asks nothing either: Alt+F4 ends the program at once.
click_at Memo1
type_text "never saved"
xdotool key alt+F4
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ "$(ls "$work/scratch")" = moon-run.scn ] || fail "unexpected files: $(ls "$work/scratch")"
cmp "$saved" "$work/expected.scn" >&2 || fail "the saved file changed after saving"
echo "window run passed: file saved as typed, exit code 0"
