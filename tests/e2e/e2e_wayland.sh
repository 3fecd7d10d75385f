#!/usr/bin/env bash
# The program in a Wayland session, started as the desktop starts it: the command of the menu
# entry, on a headless Weston of the test's own with XWayland, with what a Wayland session puts
# in the environment. With the session's X server the entry runs the program through XWayland:
# it shows its window there, takes typed keys and saves. With no X server it runs on Wayland
# itself and shows its window. Then, on a Weston of its own on the X11 backend inside an Xvfb,
# which passes the keys that xdotool sends to its window on to the focused Wayland client, the
# program runs on Wayland itself and is driven by keys: the worked example composed and saved
# byte for byte, a failure box shown inside the window and answered, and the keys typed after
# it reaching the window.
# Usage: e2e_wayland.sh PROGRAM DESKTOP_FILE ARTIFACT_DIR
set -euo pipefail
program=$(realpath "$1")
desktop=$2
artifacts=$3
mkdir -p "$artifacts"
work=$(mktemp -d /tmp/e2e_wayland-XXXXXX)
weston_pid= app_pid= XVFB_PID=
. "$(dirname "$0")/xserver.sh"

cleanup() {
    local pid
    for pid in "$app_pid" "$weston_pid" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
    done
    exit 1
}

for tool in weston Xwayland Xvfb xdotool xwininfo import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q 'install ok installed' ||
    fail "qt6-wayland is not installed"

# Polls a shell condition every tenth of a second, for 60 s by the clock: a busy machine may
# hold the compositor and the program up for a while.
wait_until() {
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        eval "$1" && return 0
        sleep 0.1
    done
    eval "$1"
}

# Weston starts XWayland for the first X program on a display number it picks and logs.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --xwayland --socket=wayland-sc --width=1280 --height=1024 \
    --idle-time=0 --log="$work/weston.log" </dev/null >/dev/null 2>&1 &
weston_pid=$!
wait_until "[ -S '$XDG_RUNTIME_DIR/wayland-sc' ] && grep -q 'xserver listening on display' '$work/weston.log'" ||
    fail "Weston did not start"
x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)

# What a Wayland session gives the programs it starts.
export WAYLAND_DISPLAY=wayland-sc XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM DISPLAY

# The menu entry's command as the desktop runs it, with the program under test found first on
# the search path. The entry quotes as the shell does for the characters it uses.
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/p' "$desktop" | sed -n 's/^Exec=//p')
[ -n "$exec_line" ] || fail "no Exec line in $desktop"
eval "command=($exec_line)"
mkdir "$work/bin"
ln -s "$program" "$work/bin/scenario-composer"
export PATH="$work/bin:$PATH"

start() {
    mkdir -p "$work/run"
    (cd "$work/run" && exec "${command[@]}") </dev/null >"$work/app.log" 2>&1 &
    app_pid=$!
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

passed=0

# Through XWayland: an X window with the program's caption and client size.
export DISPLAY=$x_display
start
main_window() { wid=$(xdotool search --onlyvisible --pid "$app_pid" --name '^scenario-composer ' | head -1); [ -n "$wid" ]; }
wait_until main_window || fail "no window of the program on the session's X server $DISPLAY"
geometry() {
    eval "$(xwininfo -id "$wid" | sed -n \
        -e 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/wx=\1/p' \
        -e 's/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/wy=\1/p' \
        -e 's/^ *Width: *\([0-9]*\)$/ww=\1/p' -e 's/^ *Height: *\([0-9]*\)$/wh=\1/p')"
}
geometry
[ "${ww}x${wh}" = 684x399 ] || fail "client size ${ww}x${wh}"

# The headless compositor has no keyboard or pointer of its own. Keys that xdotool injects
# reach the X window under XWayland's pointer, which rests in the middle of the screen, so the
# window is moved there; the pointer itself cannot be moved (this XWayland aborts on injected
# pointer motion when the compositor has no pointer device), so everything is done by keys.
eval "$(xdotool getmouselocation --shell)"
under_pointer() { geometry; [ "$X" -ge "$wx" ] && [ "$X" -lt $((wx + ww)) ] && [ "$Y" -ge "$wy" ] && [ "$Y" -lt $((wy + wh)) ]; }
for _ in 1 2 3; do
    under_pointer && break
    xdotool windowmove "$wid" $((X - ww / 2)) $((Y - wh / 2))
    sleep 0.3
done
under_pointer || fail "could not bring the window under the pointer at $X,$Y: it is at $wx,$wy"

# The focus starts in the text area; the file-name box is one Shift+Tab back from it, and the
# save button two Tabs on from the box.
xdotool type "BEGIN_DESC"
xdotool key Return
xdotool type "Typed on Wayland"
xdotool key shift+Tab ctrl+a
xdotool type "saved"
xdotool key Tab Tab space
wait_until "[ -f '$work/run/saved.scn' ]" || fail "the save wrote nothing: $(ls -A "$work/run")"
printf 'BEGIN_DESC\r\nTyped on Wayland' >"$work/expected"
cmp "$work/run/saved.scn" "$work/expected" || fail "saved.scn is not the text: $(od -c "$work/run/saved.scn")"
import -window "$wid" "$artifacts/window-xwayland.png" || fail "no screenshot of the window"
stop
rm -rf "$work/run"
passed=$((passed + 1))

# With no X server the same command runs the program on Wayland itself: the protocol log has
# the toplevel with the program's caption and a frame drawn into it after the compositor
# configured it.
unset DISPLAY
export WAYLAND_DEBUG=client
start
shown() {
    grep -q 'xdg_toplevel@[0-9]*\.set_title("scenario-composer ' "$work/app.log" &&
        sed -n '/xdg_surface@[0-9]*\.ack_configure/,$p' "$work/app.log" |
        grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@'
}
wait_until shown || fail "no window on Wayland"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on Wayland"
stop
kill "$weston_pid" 2>/dev/null || true
wait "$weston_pid" 2>/dev/null || true
weston_pid=
passed=$((passed + 1))

# On Wayland itself, with input: Weston's X11 backend shows the compositor as one X window of
# an Xvfb, and the keys sent to that window go to the focused Wayland window, the program's.
# Keys sent blind through two servers can be lost on a loaded machine before the program has
# settled; a failed attempt is tried once more from a fresh compositor and program, and a second
# failure fails the test. Each attempt runs in a subshell that ends what it started.
by_keys() {
    trap 'for pid in "$app_pid" "$weston_pid" "$XVFB_PID"; do
              [ -n "$pid" ] && kill "$pid" 2>/dev/null; done; wait 2>/dev/null' EXIT
    rm -f "$work/display"
    start_xvfb "$work" 1280x900x24 || fail "no X server for Weston"
    DISPLAY=$DISPLAY weston --backend=x11-backend.so --socket="wayland-keys-$1" --width=1200 --height=800 \
        --idle-time=0 --log="$work/weston-x11.log" </dev/null >/dev/null 2>&1 &
    weston_pid=$!
    wait_until "[ -S '$XDG_RUNTIME_DIR/wayland-keys-$1' ] && xdotool search --class '^Weston Compositor$' >/dev/null 2>&1" ||
        fail "Weston on X did not start (DISPLAY=$DISPLAY)"
    weston_window=$(xdotool search --class '^Weston Compositor$' | head -1)
    keys_display=$DISPLAY
    unset DISPLAY
    export WAYLAND_DISPLAY="wayland-keys-$1"
    start
    wait_until shown || fail "no window on Wayland with input"
    # Keys go to Weston's X window, and from it to the window that the compositor focused on
    # showing it.
    send() {
        DISPLAY=$keys_display xdotool "$1" --delay 40 "${@:2}"
        sleep 0.2
    }
    DISPLAY=$keys_display xdotool windowfocus --sync "$weston_window"
    focused() { grep -q 'wl_keyboard@[0-9]*\.enter(' "$work/app.log"; }
    wait_until focused || fail "the window never got the keyboard"
    sleep 1 # the toolkit activates the window on the keyboard's entry
    toplevels() { grep -c -- '-> xdg_surface@[0-9]*\.get_toplevel(' "$work/app.log"; }
    # Pixels of the selection colour on the screen: the box's caption bar is drawn in it, thousands
    # of them, where the window otherwise shows a focus frame at most.
    caption_pixels() {
        DISPLAY=$keys_display import -window root "$work/screen.png" &&
            convert "$work/screen.png" -fill black +opaque '#308CC6' -fill white -opaque '#308CC6' \
                -format '%[fx:int(mean*w*h)]' info:
    }

    # The worked example by keys alone, from the text area through the tab order: the
    # description and the date as they stand, then two vessels typed into the selectors and the
    # pad field (a field entered by Tab has its text selected, so typing replaces it).
    send key Tab Tab Tab space         # Edit1, Add description
    send key Tab Tab space             # Edit2, Set MJD
    send key Tab Tab Tab Tab Tab Tab Tab space # ... Begin adding ships
    send key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    send type "Delta Glider"
    send key Tab
    send type "1"
    send key Tab
    send type "Cape Canaveral"
    send key Tab Tab space             # Add vessel
    send key shift+Tab shift+Tab shift+Tab shift+Tab
    send type "Shuttle Alpha"
    send key Tab
    send type "2"
    send key Tab
    send type "Habana"
    send key Tab Tab space             # Add vessel
    send key Tab space                 # End adding ships

    # A save into a missing folder: the failure box, inside the window (no second toplevel), with
    # its caption; Return answers it, and the keys right after it reach the window.
    before=$(toplevels)
    send key Tab Tab
    send type "missing/flight"
    send key Tab Tab space             # the text area, Save Orbiter-scenario
    box_shown() { [ "$(caption_pixels)" -gt 3000 ]; }
    wait_until box_shown || { cp "$work/screen.png" "$artifacts/failed-wayland.png"; fail "no failure box with its caption in the window"; }
    cp "$work/screen.png" "$artifacts/window-wayland-failure.png"
    [ "$(toplevels)" = "$before" ] || fail "the failure box is a window of its own"
    [ -z "$(ls -A "$work/run")" ] || fail "the failed save wrote: $(ls -A "$work/run")"
    send key Return
    box_gone() { [ "$(caption_pixels)" -lt 3000 ]; }
    wait_until box_gone || fail "the failure box did not go"
    send key shift+Tab shift+Tab       # the text area, the file name
    send type "flight"
    send key Tab Tab space
    wait_until "[ -f '$work/run/flight.scn' ]" || fail "the save after the box wrote nothing: $(ls -A "$work/run")"
    printf '%b' 'BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\nBEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD 51981.6008\r\nEND_ENVIRONMENT\r\n\r\nBEGIN_SHIPS\r\nGL-01:DeltaGlider\r\n  STATUS Landed Earth\r\n  BASE Cape Canaveral:1\r\n  HEADING 150.00\r\nEND\r\nSH-01:ShuttleA\r\n  STATUS Landed Earth\r\n  BASE Habana:2\r\n  HEADING 150.00\r\nEND\r\nEND_SHIPS\r\n\r\n' >"$work/expected"
    cmp "$work/run/flight.scn" "$work/expected" ||
        fail "flight.scn is not the worked example: $(od -c "$work/run/flight.scn" | head -20)"
    DISPLAY=$keys_display import -window root "$artifacts/window-wayland.png" || fail "no screenshot of the window"
    stop
}
if ! (by_keys 1); then
    echo "note: driving the program on Wayland by keys failed once; trying again" >&2
    rm -rf "$work/run"
    (by_keys 2) || fail "driving the program on Wayland by keys failed twice"
fi
unset WAYLAND_DEBUG
passed=$((passed + 1))

echo "$passed passed, 0 failed"
