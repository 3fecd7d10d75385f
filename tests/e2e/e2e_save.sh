#!/usr/bin/env bash
# A failed save in the real window, on an X server of its own: exactly one message box, the
# window takes no input until OK, and the next save under a corrected name writes the text.
# Usage: e2e_save.sh <path of the program> <path of sc-controls>
set -euo pipefail

APP=$(realpath "$1")
CONTROLS=${2:?usage: e2e_save.sh PROGRAM SC_CONTROLS}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

fail() {
    echo "FAIL: $*"
    echo "folder: $(ls -A "$WORK/run" 2>/dev/null)"
    if [ -n "$APP_PID" ]; then
        echo "windows: $(windows | tr '\n' ' ')"
        kill -0 "$APP_PID" 2>/dev/null || echo "the program has ended"
        cat "$WORK/app.log"
    fi
    exit 1
}

. "$(dirname "$0")/e2e_app.sh"
e2e_begin e2e_save 1280x1024x24 "$CONTROLS"
e2e_start_app "$APP"

alive() { kill -0 "$APP_PID" 2>/dev/null || fail "the program ended: $(cat "$WORK/app.log")"; }

wait_until '[ "$(count)" = 1 ]' || fail "the window did not show"
MAIN=$(windows)
# Window-relative points inside the text area and on the save button.
read -r -a MEMO <<<"$(control_point Memo1 c c)"
read -r -a SAVE <<<"$(control_point Button1 c c)"

# From the text area: the file-name box is one Shift+Tab back, the save button two Tabs on.
save_as() {
    xdotool key shift+Tab ctrl+a
    xdotool type "$1"
    xdotool key Tab Tab space
}

# Waits for the file and compares it with the bytes given as a printf format.
expect_saved() {
    wait_until "[ -f '$1' ]" || fail "the save of $1 wrote nothing"
    printf "$2" >"$WORK/expected"
    cmp "$1" "$WORK/expected" || fail "$1 is not the text: $(od -c "$1")"
}

# The focus starts in the text area; the file-name box is last in the tab order and the save
# button follows the text area.
xdotool windowfocus "$MAIN"
xdotool type "BEGIN_DESC"
xdotool key Return
xdotool type "typed by hand"
save_as "nofolder/x"

wait_until '[ "$(count)" -ge 2 ]' || fail "no message box after a failed save"
BOX=$(windows | grep -v -x "$MAIN")
[ "$(echo "$BOX" | grep -c .)" = 1 ] || fail "more than one message box: $BOX"

# Typing, a click in the text area and a click on the save button, all aimed at the window
# while the box is up. A save that got through would open a second box; typing would reach
# the file. (Return or space could rightly reach the box, should the focus pass to it.)
xdotool windowfocus "$MAIN"
xdotool type "LEAK"
xdotool mousemove --window "$MAIN" "${MEMO[@]}" click 1
xdotool type "LEAK"
xdotool mousemove --window "$MAIN" "${SAVE[@]}" click 1
alive
[ "$(count)" = 2 ] || fail "the window took input while the box was up: $(count) windows"

xdotool windowfocus "$BOX"
xdotool key Return
wait_until '[ "$(count)" = 1 ]' || fail "OK did not close the box, or another box followed it"
[ -z "$(ls -A)" ] || fail "the failed save left something behind"

xdotool windowfocus "$MAIN"
xdotool mousemove --window "$MAIN" "${MEMO[@]}" click 1
save_as "saved"
expect_saved saved.scn 'BEGIN_DESC\r\ntyped by hand'

# The same clicks and keys do reach the window when no box is up.
xdotool mousemove --window "$MAIN" "${MEMO[@]}" click 1
xdotool key ctrl+End
xdotool type "Z"
save_as "control"
expect_saved control.scn 'BEGIN_DESC\r\ntyped by handZ'
[ "$(count)" = 1 ] || fail "a box showed after a successful save"
alive
[ "$(ls -A | sort | tr '\n' ' ')" = "control.scn saved.scn " ] || fail "unexpected files"

echo "1 passed, 0 failed"
