# Sourced by the end-to-end scripts that run the real program on an X server of their own.
# The script defines fail() first; then:
#   e2e_begin NAME SCREEN CONTROLS   a scratch folder $WORK, removed on exit together with the
#                                    program and the server; the control table; the server
#   e2e_start_app PROGRAM            the program in $WORK/run, its output in $WORK/app.log;
#                                    sets APP_PID and makes $WORK/run the current folder
#   wait_until CONDITION [TENTHS]    polls a shell condition, 60 s unless told otherwise: events
#                                    reach the program asynchronously, and a busy machine may
#                                    hold them up for a while
#   windows, count                   the program's visible windows, and how many

XVFB_PID=
APP_PID=

e2e_cleanup() {
    if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$WORK"
}

e2e_begin() {
    local name=$1 screen=$2 controls=$3
    WORK=$(mktemp -d "/tmp/$name-XXXXXX")
    trap e2e_cleanup EXIT
    . "$(dirname "${BASH_SOURCE[0]}")/controls.sh"
    load_controls "$controls" || fail "no control table from $controls"
    . "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
    start_xvfb "$WORK" "$screen" || fail "no X server"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

e2e_start_app() {
    mkdir "$WORK/run"
    cd "$WORK/run"
    "$1" </dev/null >"$WORK/app.log" 2>&1 &
    APP_PID=$!
}

wait_until() {
    local _
    for _ in $(seq "${2:-600}"); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

windows() { xdotool search --onlyvisible --pid "$APP_PID" --name . 2>/dev/null || true; }
count() { windows | grep -c . || true; }
