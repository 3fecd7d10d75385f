#!/usr/bin/env bash
# Memory running out in a one-line field of the real program, on an X server of its own: a line
# of about a million characters, copied from the text area, is pasted into each field under
# address-space limits that leave room for the field's own text but not for its undo records
# and layout, for those but not for drawing it, and for none of it. Each paste shows "Out of
# memory." once and leaves the field as it was; with the limit lifted the commands read what
# the fields show, and the saved file holds that and nothing of the pasted line.
# Usage: e2e_fieldmemory.sh <path of the program> <path of sc-controls>
# Exits 77 (skipped) under AddressSanitizer, which cannot run within an address-space limit.
set -euo pipefail

APP=$(realpath "$1")
CONTROLS=$2
. "$(dirname "$0")/e2e_limits.sh"
e2e_begin e2e_fieldmemory 1024x768x24 "$CONTROLS"
e2e_start_app "$APP"
click() { # control name, then the point within it as control_point takes it
    local -a at
    read -r -a at <<<"$(control_point "$1" "${2:-c}" "${3:-c}")"
    xdotool mousemove --window "$MAIN" "${at[@]}" click 1
}

wait_until '[ "$(count)" = 1 ]' || fail "the window did not show"
MAIN=$(windows)
wait_idle
xdotool windowfocus "$MAIN"

# One line of 1,024,000 characters without a blank, doubled in the text area and copied.
click Memo1
xdotool type --delay 2 "$(printf '7%.0s' $(seq 1000))"
for _ in $(seq 10); do
    xdotool key ctrl+a ctrl+c ctrl+End ctrl+v
    wait_idle
done
xdotool key ctrl+a ctrl+c
wait_idle
click Button4 # Clear Scenario; the clipboard keeps the line
wait_idle
alive
# The ship picked by its text, so that the vessel command shows what the selector holds.
click ComboBox1 5 c
xdotool key ctrl+a
xdotool type "Delta Glider"
wait_idle

base_kb=$(vm_kb)
for room_mb in 3 40 75; do
    for field in Edit1 Edit2 ComboBox1 ComboBox2 SpinEdit1 filename; do
        prlimit --pid "$APP_PID" --as=$(((base_kb + room_mb * 1024) * 1024)):unlimited
        xdotool windowfocus "$MAIN"
        click "$field" 5 c
        xdotool key ctrl+a ctrl+v
        wait_idle
        alive
        [ "$(count)" = 2 ] || fail "$field, $room_mb MB of room: $(($(count) - 1)) boxes, not one"
        box=$(windows | grep -v -x "$MAIN")
        xdotool windowfocus "$box"
        xdotool key Return
        wait_until '[ "$(count)" = 1 ]' || fail "$field: OK did not close the box, or another followed"
        prlimit --pid "$APP_PID" --as=unlimited:unlimited
        wait_idle
        alive
    done
done

# The commands read what the fields show; the file is saved as "enter_filename....scn".
xdotool windowfocus "$MAIN"
for button in Button2 Button3 Button7 Button5 Button6 Button1; do
    click "$button"
    wait_idle
done
alive
[ "$(count)" = 1 ] || fail "a command showed a box"
saved=enter_filename....scn
[ -f "$saved" ] || fail "no file saved under the field's own name: $(ls)"
printf '%s\r\n' BEGIN_DESC test END_DESC "" BEGIN_ENVIRONMENT "  System Sol" \
    "  Date MJD 51981.6008" END_ENVIRONMENT "" BEGIN_SHIPS "GL-01:DeltaGlider" \
    "  STATUS Landed Earth" "  BASE Choose base:1" "  HEADING 150.00" END END_SHIPS "" \
    >"$WORK/expected"
if ! cmp -s "$saved" "$WORK/expected"; then
    echo "saved ($(stat -c %s "$saved") bytes), first 80 characters of each line:"
    cut -c1-80 "$saved" | cat -A | head -40
    fail "the saved text is not what the fields show"
fi
echo "1 passed: 18 pastes beyond memory shown once each, every field kept its text"
