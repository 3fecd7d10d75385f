#!/usr/bin/env bash
# A fresh Wine prefix in a scratch folder, for running Windows programs in tests.
#   bash tests/wine.sh COMMAND [ARGUMENTS]   runs the command with the prefix set up, then ends
#                                           the prefix's wineserver and removes the folder;
#   . tests/wine.sh; wine_start DIR; ...; wine_stop   the same from a script of one's own.
# The environment: WINEPREFIX, WINEDEBUG=-all, no Mono or Gecko prompt, `wine` and `wineserver`
# on PATH (Debian's wine64 package alone installs them under /usr/lib/wine).

wine_start() {
    local dir=$1
    mkdir -p "$dir/bin"
    local wine wineserver
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    [ -x "$wine" ] && [ -x "$wineserver" ] || { echo "Wine is not installed" >&2; return 1; }
    # The 64-bit loader called by another name takes itself for the 32-bit one and cannot make
    # a prefix ("could not exec the wine loader"); `wine` runs it by its own name.
    ln -sf "$wine" "$dir/bin/wine64"
    printf '#!/bin/sh\nexec "%s" "$@"\n' "$dir/bin/wine64" >"$dir/bin/wine"
    chmod +x "$dir/bin/wine"
    ln -sf "$wineserver" "$dir/bin/wineserver"
    export PATH="$dir/bin:$PATH"
    export WINEPREFIX="$dir/prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
    WINE_DIR=$dir
    # The server stays up between programs; its output goes to a file, never to the caller.
    wine wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; return 1; }
    wineserver -w >/dev/null 2>&1 || true
}

wine_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    [ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS]" >&2; exit 2; }
    scratch=$(mktemp -d)
    trap 'wine_stop; rm -rf "$scratch"' EXIT
    wine_start "$scratch"
    "$@"
fi
