#!/usr/bin/env bash
# The window on a double-density screen, under an Xvfb of its own:
#   e2e_hidpi.sh PROGRAM SC_CONTROLS ARTIFACTS_DIR
# The window is opened at normal density and at twice it, set the two ways a desktop does it
# (Xft.dpi 192, read by Qt from the X resources, and QT_SCALE_FACTOR=2). At double density the
# window must be twice as large, every control twice as large at twice the place, its caption
# drawn at twice the size and still inside its control. Screenshots go to ARTIFACTS_DIR.
set -euo pipefail
program=$1
artifacts=$3
mkdir -p "$artifacts"
scratch=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Nothing from the caller's desktop may change the density.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI QT_FONT_DPI QT_USE_NATIVE_WINDOWS
mkdir -m 700 "$scratch/run"
export XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb

# -noreset keeps the root window's X resources between the program's runs.
. "$(dirname "$0")/xserver.sh"
start_xvfb "$scratch" 2560x1600x24 -noreset || exit 1
xvfb_pid=$XVFB_PID

# Starts the program with the environment given, in the scratch folder so that nothing it might
# save lands elsewhere, and sets $window to its top-level window once that is shown.
start_program() {
    (cd "$scratch" && exec env "$@" "$program") &
    app_pid=$!
    window=
    local _ id
    for _ in $(seq 300); do # slow to start under the sanitizers
        # The program's shown window that is a child of the root window.
        for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
            xwininfo -root -children | grep -q "^ *$(printf '0x%x' "$id") " && window=$id
        done
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || {
        echo "the window did not appear ($*)" >&2
        exit 1
    }
}

# Takes the screenshot once the window has finished painting: two shots in a row agree, and
# they show more than the plain colour of a window not yet painted.
screenshot() {
    local shot=$1 _
    import -window "$window" "$shot"
    for _ in $(seq 20); do
        import -window "$window" "$scratch/again.png"
        if compare -metric AE "$shot" "$scratch/again.png" null: 2>/dev/null &&
            [ "$(identify -format %k "$shot")" -gt 2 ]; then
            return 0
        fi
        mv "$scratch/again.png" "$shot"
    done
    echo "the window did not settle" >&2
    exit 1
}

stop_program() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# "W H X Y" of every window under the top-level one, in creation order, placed from the
# top-level's corner. With native windows each widget is an X window of its own.
control_geometry() {
    local origin
    origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }')
    xwininfo -tree -id "$window" |
        sed -n 's/.*  \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  +\([-0-9]*\)+\([-0-9]*\)$/\1 \2 \3 \4/p' |
        awk -v origin="$origin" 'BEGIN { split(origin, o, " ") } { print $1, $2, $3 - o[1], $4 - o[2] }'
}

window_size() {
    xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

# For each region "W H X Y" on standard input, scaled by SCALE, the bounding box "W H X Y" of
# the dark pixels (text, arrows) in that region of the screenshot, or "none". Grey captions
# count as dark, button frames do not.
ink_boxes() {
    local shot=$1 scale=$2 w h x y crops=()
    while read -r w h x y; do
        crops+=("(" -clone 0 -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage ")")
    done
    convert "$shot" -colorspace gray -threshold 58% -negate "${crops[@]}" -delete 0 -format '%@\n' info: 2>/dev/null |
        sed 's/^0x0+.*/none/; s/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/'
}

# Buttons from the control table, at normal density: "W H X Y" of each in the client area.
. "$(dirname "$0")/controls.sh"
load_controls "$2" || {
    echo "no control table from $2" >&2
    exit 1
}
mapfile -t buttons < <(controls_of_kind button)
label_count=$(controls_of_kind label | wc -l)
[ "${#buttons[@]}" -gt 0 ] && [ "$label_count" -gt 0 ] || {
    echo "the control table has no buttons or no labels" >&2
    exit 1
}

# case | X resources | environment | scale | screenshot
cases=(
    "normal||QT_QPA_PLATFORM=xcb|1|window-normal.png"
    "Xft.dpi 192|Xft.dpi:\t192|QT_QPA_PLATFORM=xcb|2|window-hidpi.png"
    "scale factor 2||QT_SCALE_FACTOR=2|2|window-hidpi-factor.png"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name resources env scale shotname <<<"$entry"
    if [ -n "$resources" ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf '%b\n' "$resources")"
    else
        xprop -root -remove RESOURCE_MANAGER
    fi

    start_program "$env" QT_USE_NATIVE_WINDOWS=1
    control_geometry >"$scratch/controls-$scale"
    stop_program

    start_program "$env"
    read -r width height < <(window_size)
    shot=$artifacts/$shotname
    screenshot "$shot"
    stop_program
    echo "$name: window ${width}x${height}, screenshot $shot"

    if [ "$scale" = 1 ]; then
        base_width=$width
        base_height=$height
        if [ "$width" -lt 684 ] || [ "$height" -lt 399 ]; then
            fail "$name: window is ${width}x${height}"
        fi
        base_controls=$scratch/controls-1
        base_shot=$shot
        [ -s "$base_controls" ] || fail "$name: no controls seen"
        continue
    fi

    if [ "$width" -ne $((2 * base_width)) ] || [ "$height" -ne $((2 * base_height)) ]; then
        fail "$name: window is ${width}x${height}, not twice ${base_width}x${base_height}"
    fi

    # Every control twice as large at twice the place: a label may differ by a pixel where the
    # font's width rounds otherwise.
    if [ "$(wc -l <"$scratch/controls-$scale")" -ne "$(wc -l <"$base_controls")" ]; then
        fail "$name: $(wc -l <"$scratch/controls-$scale") controls, $(wc -l <"$base_controls") at normal density"
    else
        paste -d' ' "$base_controls" "$scratch/controls-$scale" | awk -v s="$scale" -v name="$name" '
            function off(a, b) { return (a * s - b > 2 || b - a * s > 2) }
            off($1, $5) || off($2, $6) || off($3, $7) || off($4, $8) {
                printf "FAIL: %s: control %dx%d+%d+%d became %dx%d+%d+%d\n", name, $1, $2, $3, $4, $5, $6, $7, $8
                bad++
            }
            END { exit bad > 0 }' >&2 || fail "$name: the layout did not scale"
    fi

    # Each caption and text drawn at twice the size at twice the place: in each control, the
    # dark pixels cover twice the box they cover at normal density. The panels that hold the
    # controls are left out: they show everything at once.
    awk -v w="$base_width" -v h="$base_height" '$3 >= 0 && $4 >= 0 && $1 * $2 * 4 < w * h' \
        "$base_controls" | sort -u >"$scratch/regions"
    paste -d' ' "$scratch/regions" <(ink_boxes "$base_shot" 1 <"$scratch/regions") \
        <(ink_boxes "$shot" "$scale" <"$scratch/regions") | awk -v s="$scale" -v name="$name" '
        # Antialiased edges, of the grey caption above all, come out a little differently.
        function off(a, b, tolerance) {
            tolerance = a * s * 0.03 > 6 ? a * s * 0.03 : 6
            return (a * s - b > tolerance || b - a * s > tolerance)
        }
        $5 == "none" && $6 == "none" { next }
        NF != 12 || off($5, $9) || off($6, $10) || off($7, $11) || off($8, $12) {
            printf "FAIL: %s: text in the control %dx%d+%d+%d covers %s, not twice %s\n", name,
                $1, $2, $3, $4, $9 " " $10 " " $11 " " $12, $5 " " $6 " " $7 " " $8
            bad++
        }
        END { exit bad > 0 }' >&2 || fail "$name: the text did not scale with its controls"

    # Captions stay inside their buttons' frames, which are a pixel wide at normal density, with
    # a blank column or row between: a caption too wide for its button is cut at the frame.
    printf '%s\n' "${buttons[@]}" >"$scratch/buttons"
    paste -d' ' "$scratch/buttons" <(ink_boxes "$shot" "$scale" <"$scratch/buttons") |
        awk -v s="$scale" -v name="$name" '
        $5 == "none" { printf "FAIL: %s: the button at %d,%d shows no caption\n", name, $3, $4; bad++; next }
        $7 <= s || $8 <= s || $7 + $5 >= ($1 - 1) * s || $8 + $6 >= ($2 - 1) * s {
            printf "FAIL: %s: the caption of the button at %d,%d (%dx%d+%d+%d) runs into its frame\n",
                name, $3, $4, $5, $6, $7, $8
            bad++
        }
        END { exit bad > 0 }' >&2 || fail "$name: a caption does not fit its button"

    # Labels are one line high and as wide as their text: at double density a caption still
    # ends before its label's right edge, where a label too narrow would cut it.
    awk '$2 == 13' "$scratch/regions" >"$scratch/labels"
    [ "$(wc -l <"$scratch/labels")" -eq "$label_count" ] ||
        fail "$name: $(wc -l <"$scratch/labels") labels seen, not $label_count"
    paste -d' ' "$scratch/labels" <(ink_boxes "$shot" "$scale" <"$scratch/labels") |
        awk -v s="$scale" -v name="$name" '
        $5 == "none" { printf "FAIL: %s: the label at %d,%d shows no caption\n", name, $3, $4; bad++; next }
        $7 + $5 >= $1 * s {
            printf "FAIL: %s: the caption of the label at %d,%d (%dx%d+%d+%d) is cut\n",
                name, $3, $4, $5, $6, $7, $8
            bad++
        }
        END { exit bad > 0 }' >&2 || fail "$name: a caption does not fit its label"
done

[ "$failures" -eq 0 ] || {
    echo "$failures check(s) failed" >&2
    exit 1
}
echo "the window keeps its layout at double density"
