#!/bin/bash
# Kills a save at random moments (a fixed seed) under Wine, over a known file and under a new
# name. Afterwards the target holds the complete earlier or the complete new text, or, for a
# new name, is absent or complete; at most one temporary is left beside it (~sc*.tmp, or "~"
# and hex digits near the path limit).
# Usage: kill_test.sh <wine command...> <save_once.exe>
set -u
exe=${!#}
wine=("${@:1:$#-1}")
trials=${SC_KILL_TRIALS:-10}
size=16000000
scratch=$(mktemp -d "$PWD/kill.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
RANDOM=20261215
failures=0
seen_old=0 seen_new=0

# True when the file holds exactly `size` bytes of the one letter.
holds() { # file letter
    [ "$(stat -c %s "$1" 2>/dev/null)" = "$size" ] && [ -z "$(tr -d "$2" <"$1" | head -c 1)" ]
}

for mode in existing new; do
    for ((i = 0; i < trials; i++)); do
        dir=$scratch/$mode-$i
        mkdir "$dir"
        target=$dir/target.scn
        [ $mode = existing ] && head -c $size /dev/zero | tr '\0' o >"$target"
        "${wine[@]}" "$exe" "Z:${target//\//\\}" \
            $size n >"$dir/out" 2>/dev/null &
        pid=$!
        for ((w = 0; w < 500; w++)); do
            grep -q ready "$dir/out" 2>/dev/null && break
            sleep 0.01
        done
        sleep "0.$(printf %03d $((RANDOM % 200)))"
        kill -9 $pid 2>/dev/null
        wait $pid 2>/dev/null
        temps=$(find "$dir" -name '~*' | wc -l)
        others=$(find "$dir" -type f ! -name '~*' ! -name target.scn ! -name out | wc -l)
        if [ -e "$target" ] && holds "$target" n; then
            seen_new=$((seen_new + 1))
        elif [ $mode = existing ] && holds "$target" o; then
            seen_old=$((seen_old + 1))
        elif [ $mode = new ] && [ ! -e "$target" ]; then
            seen_old=$((seen_old + 1))
        else
            echo "FAIL $mode $i: target is $(stat -c %s "$target" 2>/dev/null || echo absent)"
            failures=$((failures + 1))
        fi
        if [ "$temps" -gt 1 ] || [ "$others" -gt 0 ]; then
            echo "FAIL $mode $i: left $temps temporaries and $others other files:" $(ls -A "$dir")
            failures=$((failures + 1))
        fi
    done
done
echo "earlier state kept in $seen_old, new text in $seen_new of $((2 * trials)) trials"
[ $failures -eq 0 ]
