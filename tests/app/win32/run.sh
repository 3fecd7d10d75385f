#!/usr/bin/env bash
# The Windows program under Wine, driven from outside with real input from xdotool, in an X
# server and window manager of this script's own and a fresh Wine prefix in a scratch folder.
# Runs the Windows build's CTest tests in the same prefix first.
# Usage: tests/app/win32/run.sh BUILD_WINDOWS_DIR ARTIFACT_DIR [SC_CONTROLS_PROGRAM]
# Without the third argument, the host's sc-controls is built into build-windows-host.
#
# Wine is the harness, not the product. Where it differs from Windows:
# - Wine's single-line edit takes no Ctrl+A: fields are selected with Home, Shift+End.
# - Run as root, Wine overwrites read-only and hidden files; the save side checks the
#   attributes itself, and the cases below expect Windows' refusal.
# - Debian's Wine brings no "MS Sans Serif"; Wine substitutes a font of its own, so text widths
#   in the screenshots differ a little from Windows'. Places and sizes of controls do not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(realpath "$1")
mkdir -p "$2"
artifacts=$(realpath "$2")
controls_program=${3:-}
exe="$build/scenario-composer.exe"
probe_exe="$build/sc-probe.exe"
failing_exe="$build/sc-failing-start.exe"

work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid= held_pid=
. "$root/tests/e2e/xserver.sh"
. "$root/tests/wine.sh"

cleanup() {
    local pid
    wine_stop
    for pid in "$held_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    mountpoint -q "$work/full" 2>/dev/null && umount "$work/full" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# A run stopped from outside still ends its servers.
trap 'exit 143' TERM INT

failures=0
current=
fail() {
    echo "FAIL [$current]: $*" >&2
    [ -s "$work/app.log" ] && { echo "--- program output" >&2; cat "$work/app.log" >&2; }
    return 1
}

# Tries a condition every tenth of a second for at most fifteen seconds.
wait_for() {
    local what=$1 _
    shift
    for _ in $(seq 150); do
        "$@" && return 0
        sleep 0.1
    done
    fail "gave up waiting for $what"
}
# The same for three seconds, quietly, for a step that may be tried again.
wait_for_briefly() {
    local _
    for _ in $(seq 30); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- The table ------------------------------------------------------------------------------
if [ -z "$controls_program" ]; then
    cmake -S "$root" -B "$root/build-windows-host" -DSC_BUILD_QT=OFF -DBUILD_TESTING=OFF \
        >/dev/null
    cmake --build "$root/build-windows-host" --target sc-controls -j2 >/dev/null
    controls_program="$root/build-windows-host/app/sc-controls"
fi
"$controls_program" >"$work/controls.tsv"

# A control's identifier in the window: 100 and its place in the table.
ctl_id() { awk -F'\t' -v n="$1" '$1 == n { print 99 + NR }' "$work/controls.tsv"; }
ctl_field() { awk -F'\t' -v n="$1" -v f="$2" '$1 == n { print $f }' "$work/controls.tsv"; }

# --- Servers --------------------------------------------------------------------------------
start_xvfb "$work" 2048x1280x24 || { echo "no X server" >&2; exit 1; }
xvfb_pid=$XVFB_PID
HOME="$work" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" wm_ready || exit 1
wine_start "$work/wine"

# --- The core's tests, built for Windows ----------------------------------------------------
current=ctest
if ! (cd "$build" && ctest --output-on-failure); then
    echo "FAIL [ctest]: the Windows build's tests" >&2
    failures=$((failures + 1))
fi

# --- Driving the program --------------------------------------------------------------------
probe() { wine "$probe_exe" "$@" 2>/dev/null; }

# Starts the program from a folder of its own, which is where it saves.
start_app() {
    run_dir="$work/run-$1"
    shift
    mkdir -p "$run_dir"
    cp "$exe" "$run_dir/scenario-composer.exe"
    (cd "$run_dir" && exec wine "$run_dir/scenario-composer.exe" "$@" >"$work/app.log" 2>&1) &
    app_pid=$!
    wait_for "the window" find_window || return 1
    wait_for "the focus in the text area" focus_is Memo1 || return 1
    read -r _ _ _ _ _ _ client_x client_y _ _ <<<"$(probe place)"
}
find_window() {
    wid=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^scenario-composer ' 2>/dev/null |
        head -1)
    [ -n "$wid" ]
}

# Ends the program by Alt+F4 and checks its exit code.
close_app() {
    # Under load the window manager may still be moving the focus when the first Alt+F4
    # comes; the close request is made again then. What is checked is the exit code.
    local attempt _
    for attempt in 1 2 3; do
        wid=$(xdotool search --onlyvisible --name '^scenario-composer ' | head -1)
        [ -n "$wid" ] && xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4 || true
        for _ in $(seq 50); do
            kill -0 "$app_pid" 2>/dev/null || break 2
            sleep 0.1
        done
    done
    wait_exit || return 1
    [ "$exit_status" -eq 0 ] || fail "exit code $exit_status after closing"
}

# Waits at most thirty seconds for the program to end and sets exit_status; a program that
# does not end fails the case instead of holding the run.
wait_exit() {
    local _
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "the program did not end"
        return 1
    fi
    exit_status=0
    wait "$app_pid" || exit_status=$?
    app_pid=
}

# Ends whatever the previous case left running.
end_programs() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# Clicks a control at the centre of its place in the table, or at an offset from its top left.
click() {
    local name=$1 left top width height x y
    left=$(ctl_field "$name" 3) top=$(ctl_field "$name" 4)
    width=$(ctl_field "$name" 5) height=$(ctl_field "$name" 6)
    x=$((client_x + left + ${2:-$((width / 2))}))
    y=$((client_y + top + ${3:-$((height / 2))}))
    xdotool mousemove --sync "$x" "$y" click 1
    settle
}
# Picks a selector's entry from its list: the arrow at its right end, then the entry's row.
pick() {
    local name=$1 entry=$2 width height
    width=$(ctl_field "$name" 5) height=$(ctl_field "$name" 6)
    click "$name" $((width - 8)) $((height / 2))
    sleep 0.5
    click "$name" $((width / 2)) $((height + 13 * entry + 7))
    wait_for "$name to read entry $entry" text_is "$name" \
        "$(ctl_field "$name" 9 | cut -d'|' -f$((entry + 1)))"
}
# Replaces a field's text by typing, as a user would.
type_into() {
    click "$1"
    key Home shift+End
    type_text "$2"
    wait_for "$1 to read $2" text_is "$1" "$2"
}
# Input settles before the next probe starts.
settle() { sleep 0.3; }
# Keys go to the window with the X input focus; make sure that is the program's window.
focus_window() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] ||
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
}
key() {
    focus_window
    xdotool key --clearmodifiers "$@"
    settle
}
type_text() {
    focus_window
    xdotool type --delay 30 "$1"
    settle
}

text_of() { probe text "$(ctl_id "$1")"; }
text_is() { [ "$(text_of "$1")" = "$2" ]; }
focus_is() { [ "$(probe focus | tr -d '\r')" = "$(ctl_id "$1")" ]; }
selection_is() { [ "$(probe selection "$(ctl_id "$1")" | tr -d '\r')" = "$2" ]; }
memo_is() { [ "$(text_of Memo1 | od -An -c)" = "$(printf '%b' "$1" | od -An -c)" ]; }
file_is() { [ -f "$1" ] && cmp -s "$1" <(printf '%b' "$2"); }
box_window() {
    box=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$box" ]
}
no_box() { ! xdotool search --all --onlyvisible --pid "$app_pid" --name '^scenario-composer$' >/dev/null 2>&1; }
enabled_is() { [ "$(probe enabled | tr -d '\r')" = "$1" ]; }

# The failure box, for a look at it.
shot_box() {
    import -window "$box" -frame "$artifacts/$1" 2>/dev/null || import -window root "$artifacts/$1"
}

shot() {
    local fx fy fw fh
    read -r _ fx fy fw fh _ <<<"$(probe place)"
    # The window manager's frame is a little larger than Windows' own; take a margin.
    import -window root -crop "$((fw + 16))x$((fh + 16))+$((fx - 8))+$((fy - 8))" \
        "$artifacts/$1"
}

run_case() {
    current=$1
    echo "--- $current"
    if ! "$1"; then
        failures=$((failures + 1))
        import -window root "$artifacts/failed-$current.png" 2>/dev/null || true
    fi
    end_programs
}

worked_example='BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\nBEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD 51981.6008\r\nEND_ENVIRONMENT\r\n\r\nBEGIN_SHIPS\r\nGL-01:DeltaGlider\r\n  STATUS Landed Earth\r\n  BASE Cape Canaveral:1\r\n  HEADING 150.00\r\nEND\r\nSH-01:ShuttleA\r\n  STATUS Landed Earth\r\n  BASE Habana:2\r\n  HEADING 150.00\r\nEND\r\nEND_SHIPS\r\n\r\n'
description_block='BEGIN_DESC\r\ntest\r\nEND_DESC\r\n\r\n'
environment_block='BEGIN_ENVIRONMENT\r\n  System Sol\r\n  Date MJD 51981.6008\r\nEND_ENVIRONMENT\r\n\r\n'

# --- Cases ----------------------------------------------------------------------------------

# The window as it opens: place, size, caption, contents, focus; a screenshot; closing with
# unsaved text exits 0 and writes nothing.
case_start() {
    start_app start || return 1
    [ "$(probe place | tr -d '\r')" = "frame 235 106 692 426 client 239 129 684 399" ] ||
        fail "place: $(probe place)" || return 1
    local caption="scenario-composer                              Build 1, Launchpad Works, Kestrel, 2026"
    [ "$(xdotool getwindowname "$wid")" = "$caption" ] || fail "caption" || return 1
    local name
    for name in Memo1 Edit1 Edit2 ComboBox1 ComboBox2 SpinEdit1 filename Button1 Label12; do
        local expected
        expected=$(ctl_field "$name" 8)
        [ "$(text_of "$name")" = "$expected" ] || fail "$name reads $(text_of "$name")" || return 1
    done
    for name in Memo1 Button1 Edit1 ComboBox1 filename Label2; do
        [ "$(probe rect "$(ctl_id "$name")" | tr -d '\r')" = \
            "$(ctl_field "$name" 3) $(ctl_field "$name" 4) $(ctl_field "$name" 5) $(ctl_field "$name" 6)" ] ||
            fail "$name stands at $(probe rect "$(ctl_id "$name")")" || return 1
    done
    # The pad field: its number box, and its arrows (identifier 99) at the right end.
    local bl bt bw bh al at aw ah
    read -r bl bt bw bh <<<"$(probe rect "$(ctl_id SpinEdit1)")"
    read -r al at aw ah <<<"$(probe rect 99)"
    [ "$bl $bt $((al + aw - bl)) $bh $at $ah $((bl + bw))" = "272 176 41 22 176 22 $al" ] ||
        fail "the pad field stands at $bl $bt $bw $bh with arrows at $al $at $aw $ah" || return 1
    shot win32-window.png
    click Button7
    wait_for "the ships line" memo_is 'BEGIN_SHIPS\r\n' || return 1
    close_app || return 1
    [ -z "$(ls -A "$run_dir" | grep -v '^scenario-composer.exe$')" ] || fail "a file was written"
}

# The typical run by clicks at the table's places, saved byte for byte.
case_worked_example() {
    start_app example || return 1
    click Button2
    click Button3
    click Button7
    pick ComboBox1 0 || return 1
    pick ComboBox2 0 || return 1
    click Button5
    pick ComboBox1 1 || return 1
    pick ComboBox2 1 || return 1
    # The pad field's up arrow, at the top of its right end.
    click SpinEdit1 $(($(ctl_field SpinEdit1 5) - 5)) 5
    wait_for "pad 2" text_is SpinEdit1 2 || return 1
    click Button5
    click Button6
    type_into filename "flight" || return 1
    click Button1
    wait_for "the saved file" file_is "$run_dir/flight.scn" "$worked_example" || return 1
    memo_is "$worked_example" || fail "the text area differs from the file"
}

# Tab order both ways with select-all, Enter and Space on buttons, Enter in a field, Escape.
case_keyboard() {
    start_app keys || return 1
    local order=(Button1 Edit1 Button2 Edit2 Button3 ComboBox1 SpinEdit1 ComboBox2 Button4 Button5
        Button6 Button7 filename Memo1)
    local name
    for name in "${order[@]}"; do
        key Tab
        wait_for "Tab to $name" focus_is "$name" || return 1
        case $name in
        Edit1) wait_for "all of Edit1 selected" selection_is Edit1 "0 4" || return 1 ;;
        Edit2) wait_for "all of Edit2 selected" selection_is Edit2 "0 10" || return 1 ;;
        SpinEdit1) wait_for "all of the pad selected" selection_is SpinEdit1 "0 1" || return 1 ;;
        filename) wait_for "all of filename selected" selection_is filename "0 17" || return 1 ;;
        esac
    done
    local i
    for ((i = ${#order[@]} - 2; i >= -1; i--)); do
        name=${order[$(((i + ${#order[@]}) % ${#order[@]}))]}
        key shift+Tab
        wait_for "Shift+Tab to $name" focus_is "$name" || return 1
    done
    memo_is '' || fail "Tab typed into the text area" || return 1

    # Enter in a field and Escape anywhere click nothing; Enter and Space on a button click it,
    # Shift+Enter does not.
    key Tab Tab
    wait_for "Edit1" focus_is Edit1 || return 1
    key Return Escape
    key Tab
    wait_for "Add description" focus_is Button2 || return 1
    key Escape shift+Return ctrl+Return shift+space
    sleep 1
    memo_is '' || fail "a key clicked: $(text_of Memo1 | od -c | head -3)" || return 1
    key Return
    wait_for "Enter to add the description" memo_is "$description_block" || return 1
    key Tab Tab
    wait_for "Set MJD" focus_is Button3 || return 1
    key space
    wait_for "Space to set the date" memo_is "$description_block$environment_block" || return 1

    # The pad field: refused keys, arrows, bounds on leaving, the arrow buttons.
    key Tab Tab
    wait_for "the pad field" focus_is SpinEdit1 || return 1
    key x Return
    sleep 0.5
    text_is SpinEdit1 1 || fail "the pad took x or Enter: $(text_of SpinEdit1)" || return 1
    key 9
    wait_for "pad 9" text_is SpinEdit1 9 || return 1
    key Up
    wait_for "Up from 9 to the bound" text_is SpinEdit1 5 || return 1
    key Down Down
    wait_for "Down twice" text_is SpinEdit1 3 || return 1
    key Home shift+End
    type_text 2.5
    wait_for "pad 2.5" text_is SpinEdit1 2.5 || return 1
    key Up
    wait_for "Up from a non-integer" text_is SpinEdit1 2 || return 1
    key Home shift+End 0
    key Tab
    wait_for "0 brought to 1 on leaving" text_is SpinEdit1 1 || return 1
    click SpinEdit1 $(($(ctl_field SpinEdit1 5) - 5)) $(($(ctl_field SpinEdit1 6) - 5))
    sleep 0.5
    text_is SpinEdit1 1 || fail "down arrow below the bound" || return 1
    click SpinEdit1 $(($(ctl_field SpinEdit1 5) - 5)) 5
    wait_for "the up arrow" text_is SpinEdit1 2 || return 1

    # Enter in the text area breaks the line, and a mouse press does not select all.
    click Memo1
    type_text x
    key Return
    type_text y
    wait_for "typed lines" memo_is "$description_block${environment_block}x\r\ny" || return 1
    click Edit1 5
    sleep 0.5
    selection_is Edit1 "0 0" || selection_is Edit1 "1 1" ||
        fail "a mouse press selected $(probe selection "$(ctl_id Edit1)")"
}

# Text pasted into the text area with lone CR and LF breaks gets CR LF, the text's only break.
case_paste() {
    start_app paste || return 1
    (exec wine "$probe_exe" clip $'one\ntwo\rthree\r\nfour' >"$work/clip.log" 2>&1) &
    held_pid=$!
    wait_for "the clipboard" grep -q 'on the clipboard' "$work/clip.log" || return 1
    key ctrl+v
    wait_for "the pasted lines" memo_is 'one\r\ntwo\r\nthree\r\nfour' || return 1
    click Button7
    wait_for "a line after the paste" memo_is 'one\r\ntwo\r\nthree\r\nfour\r\nBEGIN_SHIPS' || return 1
    kill "$held_pid" 2>/dev/null || true
    held_pid=
}

# Exactly one failure box, with the text given, and the window taking no input under it; OK
# closes it and the window takes input again.
one_failure_box() {
    wait_for "the failure box" box_window scenario-composer || return 1
    [ "$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^scenario-composer$' | wc -l)" -eq 1 ] ||
        fail "more than one box" || return 1
    local shown
    shown=$(probe box scenario-composer)
    [ "$shown" = "$1" ] || fail "box text of ${#shown} characters: ${shown:0:100}...${shown: -100}" ||
        return 1
    enabled_is 0 || fail "the window takes input under the box" || return 1
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_for "the box to go" no_box || return 1
    wait_for "the window enabled" enabled_is 1
}

# After a failure: the text area still holds the description, and a save under `name` writes it.
text_kept_and_saved() { # name
    memo_is "$description_block" || fail "the text changed" || return 1
    type_into filename "$1" || return 1
    click Button1
    wait_for "the save as $1 after it" file_is "$run_dir/$1.scn" "$description_block"
}

# A failed save: one box with the title as its caption, the window disabled until OK, the
# text kept, the next save working.
case_failed_save() {
    start_app failed || return 1
    click Button2
    type_into filename 'no such folder\x' || return 1
    click Button1
    one_failure_box 'Cannot create file no such folder\x.scn.' || return 1
    text_kept_and_saved saved
}

# Pastes a name into the file-name box through the clipboard, for names too long to type.
# The failure box within the screen, its OK button in reach.
box_fits_screen() {
    local box_width box_height screen_width screen_height
    read -r screen_width screen_height <<<"$(xdotool getdisplaygeometry)"
    read -r box_width box_height <<<"$(xdotool getwindowgeometry --shell "$box" |
        sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | tr '\n' ' ')"
    [ "$box_width" -le "$screen_width" ] && [ "$box_height" -le "$screen_height" ] ||
        fail "a box of ${box_width}x$box_height on a screen of ${screen_width}x$screen_height"
}

paste_file_name() { # name
    paste_into filename "$1"
}
paste_into() { # control text
    printf '%s' "$2" >"$work/name.txt"
    (cd "$work" && exec wine "$probe_exe" clipfile name.txt >"$work/clip.log" 2>&1) &
    held_pid=$!
    wait_for "the clipboard" grep -q 'on the clipboard' "$work/clip.log" || return 1
    click "$1"
    key Home shift+End ctrl+v
    wait_for "the pasted text of ${#2} characters" sh -c \
        "[ \"\$(wine '$probe_exe' send $(ctl_id "$1") 0x000E 0 0 | tr -d '\r')\" = ${#2} ]" ||
        return 1 # WM_GETTEXTLENGTH
    kill "$held_pid" 2>/dev/null || true
    held_pid=
}

# A save that fails under a long path that the screen can hold: the box shows it whole, on
# lines broken at its separators, within the screen. One too long even for that is cut in the
# middle with the separator before the file name in view. (Texts over about 192 characters
# were once cut, and the separator between two long parts hidden.)
case_long_path_failure() {
    start_app longpath || return 1
    click Button2
    local name text shown joined
    local a150 b150 a9000 b9000
    a150=$(printf '%*s' 150 '' | tr ' ' a) b150=$(printf '%*s' 150 '' | tr ' ' b)
    a9000=$(printf '%*s' 9000 '' | tr ' ' a) b9000=$(printf '%*s' 9000 '' | tr ' ' b)
    for name in "no such folder\\$a9000\\$b9000" "no such folder\\$a150\\$b150"; do
        paste_file_name "$name" || return 1
        click Button1
        text="Cannot create file $name.scn."
        wait_for "the failure box" box_window scenario-composer || return 1
        shown=$(probe box scenario-composer)
        joined=$(tr -d '\r\n' <<<"$shown")
        if [ ${#name} -lt 1000 ]; then
            [ "$joined" = "$text" ] && [[ $shown == *$'\n'* ]] ||
                fail "box text of ${#shown} characters: $shown" || return 1
            shot_box win32-failure-box.png
        else
            [[ $joined == "Cannot create file no such folder\\aaa"*"...\\bbb"*"..."*"bbb.scn." ]] ||
                fail "box text of ${#shown} characters: ${shown:0:200}...${shown: -200}" || return 1
        fi
        box_fits_screen || return 1
        one_failure_box "$shown" || fail "after the name of ${#name} characters" || return 1
    done
    text_kept_and_saved after
}

# A save that fails on a file name of tens of thousands of characters, pasted into the box: one
# failure box that fits on the screen, showing the message's start and the name's end with
# "..." between; after OK the window goes on with its text, and the next save works. Such a
# text once gave an empty box and then a crash (32,767 characters and more: MessageBoxA's
# limit), or a box far wider than the screen with its OK button off it.
case_long_failure_text() {
    start_app long || return 1
    click Button2
    local length name text shown joined start end _
    for length in 32742 32767 40000; do
        name="first$(printf '%*s' $((length - 9)) '' | tr ' ' x)last"
        paste_file_name "$name" || return 1
        click Button1
        text="Cannot create file $name.scn."
        # Under load the box may take a while.
        for _ in $(seq 20); do wait_for_briefly box_window scenario-composer && break; done
        shown=$(probe box scenario-composer)
        # The box breaks the lines that the program put in; they are no part of the text.
        joined=$(tr -d '\r\n' <<<"$shown")
        start=${joined%%...*} end=${joined#*...}
        [ "$start...$end" = "$joined" ] && [[ $end != *...* ]] &&
            [[ $text == "$start"* && $text == *"$end" ]] &&
            [[ $start == "Cannot create file first"* && $end == *"last.scn." ]] ||
            fail "box text of ${#shown} characters: ${shown:0:100}...${shown: -100}" || return 1
        box_fits_screen || return 1
        one_failure_box "$shown" || fail "after the name of $length characters" || return 1
    done
    text_kept_and_saved after
}

# Each input control is named for a screen reader by the label beside it: Windows'
# accessibility layer takes the static right before an edit control or a selector in the window
# order. Wine names an edit control so, but gives a selector its own text where Windows gives
# the label; for the selectors the window order itself is checked.
case_accessible_names() {
    start_app names || return 1
    local pair input label
    for pair in 'Memo1:You also may edit here manual' 'Edit1:1. enter descr.:' 'Edit2:MJD' \
        'ComboBox1:2.' 'ComboBox2:3.' 'SpinEdit1:Landed on LPad:' 'filename:3. Sace scn'; do
        input=${pair%%:*} label=${pair#*:}
        [ "$(probe before "$(ctl_id "$input")" | cut -d' ' -f2-)" = "$label" ] ||
            fail "$input comes after '$(probe before "$(ctl_id "$input")")'" || return 1
        case $input in ComboBox*) continue ;; esac
        [ "$(probe name "$(ctl_id "$input")")" = "$label" ] ||
            fail "$input is named '$(probe name "$(ctl_id "$input")")'" || return 1
    done
}

# A text control that could not grow, as typing or a paste that runs out of memory leaves it:
# the system's report (EN_ERRSPACE, or CBN_ERRSPACE from a selector) gives one failure box
# saying so, and the program goes on with its text.
case_out_of_memory() {
    start_app memory || return 1
    click Button2
    local control code
    for control in Memo1:0x0500 ComboBox2:0xFFFF; do
        code=${control#*:} control=${control%%:*}
        # Tried again: the probe takes the first window of the form's class, which can be the
        # previous case's, still closing; a probe that found no control posted nothing.
        wait_for "a notification from $control" probe notify "$(ctl_id "$control")" "$code" ||
            return 1
        one_failure_box 'Out of memory.' || fail "after $control's report" || return 1
    done
    text_kept_and_saved kept
}

# Files that Windows refuses to replace, and a full disk: one box each, the earlier file intact.
case_refused_files() {
    start_app refused || return 1
    click Button7
    local earlier='earlier\r\n'
    local name
    for name in readonly hidden held full; do
        local dir="$run_dir"
        case $name in
        readonly)
            printf '%b' "$earlier" >"$dir/$name.scn"
            chmod a-w "$dir/$name.scn"
            ;;
        hidden)
            # Wine shows a dot-file as hidden.
            name=.hidden
            printf '%b' "$earlier" >"$dir/$name.scn"
            ;;
        held)
            printf '%b' "$earlier" >"$dir/$name.scn"
            (cd "$dir" && exec wine "$probe_exe" hold "$name.scn" >"$work/held.log" 2>&1) &
            held_pid=$!
            wait_for "the file held" grep -q holding "$work/held.log" || return 1
            ;;
        full)
            mkdir -p "$work/full"
            mount -t tmpfs -o size=64k tmpfs "$work/full" || fail "no tmpfs" || return 1
            printf '%b' "$earlier" >"$work/full/$name.scn"
            dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
            ln -s "$work/full" "$dir/disk"
            name=disk/full
            # Under Wine the program writes an existing file in place, where a text that fits
            # the file's own room goes through even on a full disk; one of a few pages needs
            # room that the disk lacks.
            paste_into Edit1 "$(printf '%*s' 12288 '' | tr ' ' d)" || return 1
            click Button2
            ;;
        esac
        local folder listed
        folder=$(dirname "$dir/$name.scn")
        listed=$(ls -A "$folder")
        type_into filename "$name" || return 1
        click Button1
        wait_for "the box for $name" box_window scenario-composer || return 1
        xdotool windowactivate --sync "$box" key --clearmodifiers Return
        wait_for "the box to go" no_box || return 1
        file_is "$dir/$name.scn" "$earlier" || fail "$name.scn changed" || return 1
        [ "$(ls -A "$folder")" = "$listed" ] || fail "something left beside $name.scn" || return 1
        if [ -n "$held_pid" ]; then
            kill "$held_pid" 2>/dev/null || true
            held_pid=
        fi
    done
}

# An accented letter typed into a field arrives in the file as its code-page byte.
case_accent() {
    start_app accent || return 1
    click Edit1
    # xdotool types a letter that the keyboard lacks by mapping it to a spare key for the
    # moment; Wine may read the key before it learns that mapping. The keystroke is tried again
    # then; what is checked is the byte that arrives.
    local attempt
    for attempt in 1 2 3; do
        key Home shift+End
        key eacute
        wait_for_briefly text_is Edit1 $'\xe9' && break
    done
    wait_for "the letter" text_is Edit1 $'\xe9' || return 1
    click Button2
    type_into filename accent || return 1
    click Button1
    wait_for "the saved letter" file_is "$run_dir/accent.scn" 'BEGIN_DESC\r\n\xe9\r\nEND_DESC\r\n\r\n'
}

# Made smaller than its controls, the window scrolls; no control moves or changes size.
case_scrolling() {
    start_app scroll || return 1
    xdotool windowsize --sync "$wid" 300 200
    sleep 1
    [ "$(probe rect "$(ctl_id Memo1)" | tr -d '\r')" = "416 8 257 321" ] ||
        fail "Memo1 moved or changed size: $(probe rect "$(ctl_id Memo1)")" || return 1
    shot win32-window-small.png
    # A click on the vertical bar's lower end scrolls by a line.
    read -r _ _ _ _ _ _ cx cy cw ch <<<"$(probe place)"
    xdotool mousemove --sync $((cx + cw + 8)) $((cy + ch - 4)) click 1
    wait_for "a scrolled view" sh -c "[ \"\$(wine '$probe_exe' rect $(ctl_id Memo1) | cut -d' ' -f2)\" -lt 8 ]"
}

# At double density every control stands at twice its place and size.
case_double_density() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
    wineserver -w
    local status=0
    (
        start_app hidpi || exit 1
        read -r _ fx fy _ _ _ _ _ cw ch <<<"$(probe place)"
        [ "$fx $fy $cw $ch" = "470 212 1368 798" ] || fail "place at 192 dpi: $(probe place)" || exit 1
        [ "$(probe rect "$(ctl_id Memo1)" | tr -d '\r')" = "832 16 514 642" ] ||
            fail "Memo1 at 192 dpi: $(probe rect "$(ctl_id Memo1)")" || exit 1
        [ "$(probe rect "$(ctl_id Button1)" | tr -d '\r')" = "464 672 230 50" ] ||
            fail "Button1 at 192 dpi: $(probe rect "$(ctl_id Button1)")" || exit 1
        shot win32-window-192dpi.png
    ) || status=1
    end_programs
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    wineserver -w
    return $status
}

# Started maximised it opens maximised; started minimised it opens in the normal state; started
# minimised and inactive it shows in the task bar only; a shut-down request is agreed to; exit
# code 0 on closing.
case_start_request() {
    mkdir -p "$work/run-max"
    cp "$exe" "$work/run-max/scenario-composer.exe"
    (cd "$work/run-max" && exec wine start /wait /max scenario-composer.exe >"$work/app.log" 2>&1) &
    app_pid=$!
    wait_for "the maximised window" sh -c "wine '$probe_exe' state | grep -q 'maximized visible'" ||
        return 1
    wid=$(xdotool search --onlyvisible --name '^scenario-composer ' | head -1)
    close_app || return 1

    (cd "$work/run-max" && exec wine start /wait /min scenario-composer.exe >"$work/app.log" 2>&1) &
    app_pid=$!
    wait_for "the window in the normal state" sh -c "wine '$probe_exe' state | grep -q '^normal visible'" ||
        return 1
    probe send form 0x0010 0 0 >/dev/null # WM_CLOSE
    wait_exit || return 1

    # A shortcut set to start minimised asks for 7, minimised and inactive: the window shows in
    # the task bar only and leaves the focus where it was.
    (cd "$work/run-max" && exec wine "$probe_exe" start 7 scenario-composer.exe >"$work/app.log" 2>&1) &
    app_pid=$!
    wait_for "the minimised, inactive window" sh -c "wine '$probe_exe' state | grep -q '^minimized visible'" ||
        return 1
    [ "$(probe active | tr -d '\r')" = 0 ] || fail "the minimised window took the focus" || return 1
    # A log-off or shut-down request is agreed to at once, and the program still runs.
    [ "$(probe send form 0x0011 0 0 | tr -d '\r')" = 1 ] || fail "WM_QUERYENDSESSION refused" || return 1
    probe send form 0x0010 0 0 >/dev/null
    wait_exit || return 1
    [ "$exit_status" -eq 0 ] || fail "exit code $exit_status after closing"
}

# Every start request that the system defines, as a launcher passes it (STARTUPINFO's
# wShowWindow): maximise (3) opens maximised, minimised and inactive (7) shows in the task bar
# only, and every other one, hidden (0) and the minimising ones (2, 6, 11) included, opens the
# window in the normal state at its place. Windows may also apply the launcher's request to the
# program's first ShowWindow; Wine does not, so that part is Windows' own.
case_show_requests() {
    mkdir -p "$work/run-show"
    cp "$exe" "$work/run-show/scenario-composer.exe"
    local request expected state
    for request in 0 1 2 3 4 5 6 7 8 9 10 11; do
        case $request in
        3) expected='maximized visible' ;;
        7) expected='minimized visible' ;;
        *) expected='normal visible' ;;
        esac
        (cd "$work/run-show" && exec wine "$probe_exe" start "$request" scenario-composer.exe \
            >"$work/app.log" 2>&1) &
        app_pid=$!
        wait_for "a visible window for request $request" sh -c "wine '$probe_exe' state | grep -q visible" ||
            return 1
        sleep 0.5
        state=$(probe state | tr -d '\r')
        [ "$state" = "$expected" ] || fail "request $request shows the window $state" || return 1
        if [ "$expected" = 'normal visible' ]; then
            [ "$(probe place | tr -d '\r')" = "frame 235 106 692 426 client 239 129 684 399" ] ||
                fail "request $request places the window at $(probe place)" || return 1
        fi
        probe send form 0x0010 0 0 >/dev/null # WM_CLOSE
        wait_exit || return 1
        [ "$exit_status" -eq 0 ] || fail "exit code $exit_status after request $request" || return 1
    done
}

# A failure while the window is built: the "Application Error" box with the failure, the
# module and a code address within it; exit code 1 after OK.
case_startup_failure() {
    mkdir -p "$work/run-fail"
    cp "$failing_exe" "$work/run-fail/"
    (cd "$work/run-fail" && exec wine sc-failing-start.exe >"$work/app.log" 2>&1) &
    app_pid=$!
    wait_for "the start-up failure box" box_window 'Application Error' || return 1
    local text
    text=$(probe box 'Application Error')
    [[ "$text" =~ ^Exception\ std::runtime_error\ in\ module\ sc-failing-start\.exe\ at\ [0-9A-F]{8}\.$'\r'?$'\n'The\ window\ could\ not\ be\ built\.$ ]] ||
        fail "box text: $text" || return 1
    [[ "$text" != *" at 00000000."* ]] || fail "no code address" || return 1
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_exit || return 1
    [ "$exit_status" -eq 1 ] || fail "exit code $exit_status"
}

cases=(case_start case_worked_example case_keyboard case_paste case_failed_save case_accent case_scrolling
    case_double_density case_start_request case_show_requests case_startup_failure case_out_of_memory
    case_long_failure_text case_long_path_failure case_accessible_names case_refused_files)
for c in "${cases[@]}"; do
    [ -n "${SC_WIN32_CASES:-}" ] && [[ " $SC_WIN32_CASES " != *" $c "* ]] && continue
    run_case "$c"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures Windows test group(s) failed" >&2
    exit 1
fi
echo "All Windows tests passed"
