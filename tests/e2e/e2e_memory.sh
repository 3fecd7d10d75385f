#!/usr/bin/env bash
# Memory running out in the real program, on an X server of its own: the text area's own text is
# copied and pasted after itself until the address space that the program may use is full. The
# paste that fails shows "Out of memory." in the failure box; the program goes on, and once the
# limit is lifted again it saves the text it had, all of it whole lines as pasted.
# Usage: e2e_memory.sh <path of the program> <path of sc-controls>
# Exits 77 (skipped) under AddressSanitizer, which cannot run within an address-space limit.
set -euo pipefail

APP=$(realpath "$1")
CONTROLS=$2
. "$(dirname "$0")/e2e_limits.sh"
e2e_begin e2e_memory 1024x768x24 "$CONTROLS"
e2e_start_app "$APP"

wait_until '[ "$(count)" = 1 ]' || fail "the window did not show"
MAIN=$(windows)
read -r -a MEMO <<<"$(control_point Memo1 c c)"
wait_idle

# Room for a few megabytes of text beyond what the program holds once it is up. Only the soft
# limit, so that it can be lifted again.
limit=$(((($(vm_kb) + 120 * 1024)) * 1024))
prlimit --pid "$APP_PID" --as="$limit:unlimited"

line=$(printf 'a%.0s' $(seq 2000))
xdotool windowfocus "$MAIN"
xdotool type --delay 2 "$line"
xdotool key Return
wait_idle

# Each round doubles the text: select all, copy, go to the end, paste.
box=
for round in $(seq 24); do
    xdotool key ctrl+a ctrl+c ctrl+End ctrl+v
    wait_idle
    alive
    if [ "$(count)" -ge 2 ]; then
        box=$(windows | grep -v -x "$MAIN")
        break
    fi
done
[ -n "$box" ] || fail "no box after $round rounds; memory in use: $(vm_kb) kB"
alive
echo "the paste of round $round ran out of memory"
[ "$(echo "$box" | grep -c .)" = 1 ] || fail "more than one box: $box"
[ "$(xdotool getwindowname "$box")" = scenario-composer ] ||
    fail "the box is captioned '$(xdotool getwindowname "$box")', not with the title"

xdotool windowfocus "$box"
xdotool key Return
wait_until '[ "$(count)" = 1 ]' || fail "OK did not close the box, or another box followed it"
alive

# With the limit lifted the program saves what it has: nothing is lost but the failed paste.
prlimit --pid "$APP_PID" --as=unlimited:unlimited
xdotool windowfocus "$MAIN"
xdotool mousemove --window "$MAIN" "${MEMO[@]}" click 1
xdotool key shift+Tab ctrl+a
xdotool type "kept"
xdotool key Tab Tab space
wait_until '[ -f kept.scn ] && [ "$(count)" = 1 ]' 1200 || fail "the text was not saved"
sleep 1
alive
[ "$(count)" = 1 ] || fail "the save showed a box"
size=$(stat -c %s kept.scn)
lines=$((size / 2002))
[ $((size % 2002)) = 0 ] || fail "the text is $size bytes, not whole lines of 2000 characters"
LC_ALL=C tr -d 'a\r\n' <kept.scn | cmp -s - /dev/null || fail "the text holds other characters"
LC_ALL=C awk 'BEGIN { RS = "\r\n" } length($0) != 2000 { bad = 1 } END { exit bad }' kept.scn ||
    fail "the lines are not as pasted"
[ "$lines" -eq $((1 << (round - 1))) ] ||
    fail "$lines lines kept, not the $((1 << (round - 1))) from before the failed paste"
echo "1 passed: out of memory shown, the program went on and saved its $lines lines"
