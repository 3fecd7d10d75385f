# Sourced by the scripts that need an X server of their own.

# Starts Xvfb on a display number that the server picks itself, so that parallel runs never
# collide, and waits for it: start_xvfb WORK_DIR SCREEN [more Xvfb arguments].
# Sets XVFB_PID and exports DISPLAY; returns non-zero, with the server's log on standard error,
# when the server does not come up and answer a client within a minute.
start_xvfb() {
    local work=$1 screen=$2
    shift 2
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" "$@" \
        3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
    XVFB_PID=$!
    local _
    for _ in $(seq 300); do
        if [ -s "$work/display" ]; then
            export DISPLAY=":$(cat "$work/display")"
            break
        fi
        sleep 0.1
    done
    # The number comes once the server listens; a client is let in only when it answers one.
    for _ in $(seq 300); do
        [ -s "$work/display" ] || break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        if ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
}
