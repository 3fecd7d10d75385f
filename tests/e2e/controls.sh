# Sourced by the scripts that click at the window's controls: the places come from the control
# table as the program built from it prints it (name, kind, left, top, width, height, ...).

# Reads the table: load_controls PATH_OF_SC_CONTROLS. Returns non-zero when it cannot.
load_controls() {
    CONTROL_TABLE=$("$1") && [ -n "$CONTROL_TABLE" ]
}

# "LEFT TOP WIDTH HEIGHT" of the control NAME in the client area.
control_rect() {
    awk -F'\t' -v name="$1" '$1 == name { print $3, $4, $5, $6; found = 1 } END { exit !found }' \
        <<<"$CONTROL_TABLE"
}

# "X Y" of a point of the control: control_point NAME DX DY, each offset counted from the left
# or top edge, from the right or bottom edge when negative, or "c" for the middle.
control_point() {
    local left top width height x y
    read -r left top width height <<<"$(control_rect "$1")" || return 1
    case $2 in
    c) x=$((left + width / 2)) ;;
    -*) x=$((left + width + $2)) ;;
    *) x=$((left + $2)) ;;
    esac
    case $3 in
    c) y=$((top + height / 2)) ;;
    -*) y=$((top + height + $3)) ;;
    *) y=$((top + $3)) ;;
    esac
    echo "$x $y"
}

# "WIDTH HEIGHT LEFT TOP" of every control of the kind given (button, label, ...), one a line.
controls_of_kind() {
    awk -F'\t' -v kind="$1" '$2 == kind { print $5, $6, $3, $4 }' <<<"$CONTROL_TABLE"
}
