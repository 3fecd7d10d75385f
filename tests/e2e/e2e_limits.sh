#!/usr/bin/env bash
# Sourced by the end-to-end scripts that run the real program under an address-space limit,
# after APP is set: skips under AddressSanitizer, and defines fail(), alive(), vm_kb() and
# wait_idle() over $APP_PID, then sources e2e_app.sh.

if [ -n "${ASAN_OPTIONS:-}" ] || ldd "$APP" | grep -q libasan; then
    echo "skipped: AddressSanitizer reserves more address space than any limit leaves"
    exit 77
fi

fail() {
    echo "FAIL: $*"
    if [ -n "$APP_PID" ]; then
        kill -0 "$APP_PID" 2>/dev/null || echo "the program has ended"
        cat "$WORK/app.log"
    fi
    exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/e2e_app.sh"

alive() { kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"; }
vm_kb() { awk '/^VmSize:/ { print $2 }' "/proc/$APP_PID/status"; }
# Waits until the program has used no processor time for half a second: it has handled all
# the input sent so far, or it waits in a message box.
wait_idle() {
    local last now _
    last=$(awk '{ print $14 + $15 }' "/proc/$APP_PID/stat")
    for _ in $(seq 1200); do
        sleep 0.5
        now=$(awk '{ print $14 + $15 }' "/proc/$APP_PID/stat")
        [ "$now" = "$last" ] && return 0
        last=$now
    done
    fail "the program stays busy"
}
