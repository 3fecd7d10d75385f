#!/usr/bin/env bash
# Makes the README's pictures of both windows from the real programs: the Linux program in an
# Xvfb server, the Windows program under Wine on the same server, each with the worked example
# composed and saved. bash scripts/screenshots.sh [OUT_DIR]   (docs/ by default)
# Leaves OUT_DIR/window-linux.png and OUT_DIR/window-windows.png, and fails when a saved file
# is not the worked example byte for byte, so a picture never shows a run that went wrong.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
OUT=$(mkdir -p "${1:-$ROOT/docs}" && cd "${1:-$ROOT/docs}" && pwd)

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" wine64 xvfb xauth xdotool \
    x11-utils imagemagick openbox

# The Linux program and its control table, as scripts/run.sh builds them; the Windows program
# as scripts/windows.sh does. Both folders are reused when they are already configured.
[ -f "$ROOT/build/CMakeCache.txt" ] ||
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)" --target scenario-composer sc-controls >/dev/null
bash "$ROOT/scripts/windows.sh" >/dev/null

work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=
. "$ROOT/tests/e2e/xserver.sh"
. "$ROOT/tests/e2e/controls.sh"
. "$ROOT/tests/wine.sh"
cleanup() {
    local pid
    wine_stop
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "screenshots: $*" >&2
    exit 1
}
# Tries a condition every tenth of a second for at most twenty seconds.
wait_for() {
    local what=$1 _
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    fail "gave up waiting for $what"
}

load_controls "$ROOT/build/app/sc-controls" || fail "no control table"
start_xvfb "$work" 1024x768x24 || fail "no X server"
xvfb_pid=$XVFB_PID
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
HOME="$work" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" wm_ready

# The worked example: what the typical run below saves.
printf '%s\r\n' \
    BEGIN_DESC test END_DESC '' \
    BEGIN_ENVIRONMENT '  System Sol' '  Date MJD 51981.6008' END_ENVIRONMENT '' \
    BEGIN_SHIPS \
    GL-01:DeltaGlider '  STATUS Landed Earth' '  BASE Cape Canaveral:1' '  HEADING 150.00' END \
    SH-01:ShuttleA '  STATUS Landed Earth' '  BASE Habana:2' '  HEADING 150.00' END \
    END_SHIPS '' >"$work/expected.scn"

# The program's client area on the screen: cx, cy. Its X window is the client area on both
# platforms (the window manager draws the frame).
find_window() {
    wid=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^scenario-composer ' 2>/dev/null |
        head -1)
    [ -n "$wid" ]
}
locate() {
    local info
    info=$(xwininfo -id "$wid")
    cx=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    cy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
}
click_at() { # control, offsets as control_point takes them
    local x y
    read -r x y <<<"$(control_point "$1" "${2:-c}" "${3:-c}")" || fail "no control $1"
    xdotool mousemove --sync $((cx + x)) $((cy + y)) click 1
    sleep 0.3
}
# Opens a selector's list by its arrow and clicks its entry (0 or 1) in the list below.
pick() {
    read -r _ _ _ height <<<"$(control_rect "$1")"
    click_at "$1" -8 c
    sleep 0.5
    click_at "$1" c $((height + 13 * $2 + 7))
}
name_file() {
    click_at filename
    xdotool key --clearmodifiers End shift+Home
    xdotool type --delay 30 "$1"
}
compose() { # file name to save as
    click_at Button2 # Add description
    click_at Button3 # Set MJD
    click_at Button7 # Begin adding ships
    pick ComboBox1 0 # Delta Glider
    pick ComboBox2 0 # Cape Canaveral
    click_at Button5 # Add vessel
    pick ComboBox1 1 # Shuttle Alpha
    pick ComboBox2 1 # Habana
    click_at SpinEdit1 -5 5 # the pad's up arrow: 2
    click_at Button5
    click_at Button6 # End adding ships
    name_file "$1"
    click_at Button1 # Save Orbiter-scenario
}
# The window with its frame, once two shots in a row agree (painting has settled).
shoot() {
    local _
    xdotool mousemove 0 0
    for _ in $(seq 20); do
        sleep 0.5
        import -frame -window "$wid" "$work/a.png"
        sleep 0.5
        import -frame -window "$wid" "$work/b.png"
        [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = 0 ] && break
    done
    # No time or tool name in the PNG, so that the same picture is the same bytes.
    convert "$work/b.png" -strip "$1"
}
saved_is_example() { cmp -s "$1" "$work/expected.scn"; }

# --- Linux ---------------------------------------------------------------------------------
mkdir "$work/linux"
(cd "$work/linux" && exec "$ROOT/build/app/qt/scenario-composer" >"$work/linux.log" 2>&1) &
app_pid=$!
wait_for "the Linux window" find_window
locate
compose "My flight"
wait_for "the Linux program's saved file" saved_is_example "$work/linux/My flight.scn"
shoot "$OUT/window-linux.png"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# --- Windows, under Wine -------------------------------------------------------------------
wine_start "$work/wine" || fail "no Wine prefix"
mkdir "$work/windows"
cp "$ROOT/build-windows/scenario-composer.exe" "$work/windows/"
(cd "$work/windows" && exec wine scenario-composer.exe >"$work/windows.log" 2>&1) &
app_pid=$!
wait_for "the Windows window" find_window
sleep 1
locate
compose "My flight"
wait_for "the Windows program's saved file" saved_is_example "$work/windows/My flight.scn"
shoot "$OUT/window-windows.png"
echo "$OUT/window-linux.png"
echo "$OUT/window-windows.png"
