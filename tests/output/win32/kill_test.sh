#!/bin/bash
# Kills saves of a 20 MiB text at random moments (a fixed seed) under Wine, for each kind of
# save: a new name, a file replaced, a file written in place (it has a second hard link), and,
# run as root, one written in place on a drive with no room for a backup beside it.
# Afterwards the target holds the whole earlier text (a new name: is absent) or the whole new
# one, or the whole earlier text is in a backup (scn-backup-*.bak beside it, or
# target.scn.*.bak in %LOCALAPPDATA%\scenario-composer); no temporary (~sc*.tmp, or "~" and hex
# digits near the path limit) is left, except one holding the whole new text beside the whole
# earlier one: a kill in the instant between keeping the temporary and renaming it over the
# target, which no order of the two calls can close. A backup left is open to no one but the
# saving user. The saves go as on Windows (a file of one link is replaced), although the
# program itself writes every existing file in place under Wine. Counts each outcome per kind.
# Usage: kill_test.sh <wine command...> <save_once.exe>
set -u
exe=${!#}
wine=("${@:1:$#-1}")
trials=${SC_KILL_TRIALS:-20}
size=$((20 << 20))
scratch=$(mktemp -d "$PWD/kill.XXXXXX")
small=$scratch/small
local_backups=${WINEPREFIX:-$HOME/.wine}/drive_c/users/$(id -un)/AppData/Local/scenario-composer
holder=
trap '[ -n "$holder" ] && kill $holder 2>/dev/null; umount "$small" 2>/dev/null; rm -rf "$scratch"
    rm -f "$local_backups"/target.scn.*.bak' EXIT
RANDOM=20261215
failures=0

# True when the file holds exactly `size` bytes of the one letter.
holds() { # file letter
    [ "$(stat -c %s "$1" 2>/dev/null)" = "$size" ] && [ -z "$(tr -d "$2" <"$1" | head -c 1)" ]
}

# A fresh folder for one save of the kind, its target path in `target`.
prepare() { # kind name
    dir=$scratch/$1-$2
    [ "$1" = inplace-local ] && dir=$small/$2
    out=$scratch/$1-$2.out
    mkdir "$dir"
    target=$dir/target.scn
    case $1 in
    new) ;;
    replace) head -c $size /dev/zero | tr '\0' o >"$target" ;;
    inplace*)
        head -c $size /dev/zero | tr '\0' o >"$target"
        ln "$target" "$dir/other.scn"
        ;;
    esac
}

# Starts the save in the background (`pid`); returns once it has opened its target.
start_save() {
    "${wine[@]}" "$exe" "Z:${target//\//\\}" $size n as-on-windows >"$out" 2>/dev/null &
    pid=$!
    for ((w = 0; w < 3000; w++)); do
        grep -q ready "$out" 2>/dev/null && return 0
        kill -0 $pid 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

# One program that runs throughout keeps Wine's server up, which each start would otherwise pay
# for anew, some seconds at a time.
"${wine[@]}" "$exe" hold </dev/null >/dev/null 2>&1 &
holder=$!

kinds=(new replace inplace)
# The drive holds the file and a little more: the backup goes to the local folder.
if [ "$(id -u)" = 0 ] && mkdir "$small" &&
    mount -t tmpfs -o size=$((size + (1 << 20))),mode=0755 sc-kill-small "$small"; then
    kinds+=(inplace-local)
else
    echo "inplace-local skipped: mounting a small drive needs root"
fi

for kind in "${kinds[@]}"; do
    # How long the commit takes here, so that the kills spread over all of it.
    prepare $kind calibrate
    start_save || { echo "FAIL $kind: the save did not start"; exit 1; }
    wait $pid || { echo "FAIL $kind: the save itself failed"; exit 1; }
    span=$(($(tr -d '\r' <"$out" | sed -n 's/^committed in \([0-9]*\) ms$/\1/p') + 20))
    rm -rf "$dir" "$out"
    [ -d "$local_backups" ] && rm -f "$local_backups"/target.scn.*.bak
    declare -A seen=([old]=0 [new]=0 [backup]=0 [backup_left]=0 [renaming]=0)
    for ((i = 0; i < trials; i++)); do
        prepare $kind $i
        start_save || { echo "FAIL $kind $i: the save did not start"; failures=$((failures + 1)); continue; }
        delay=$((RANDOM * span / 32768))
        sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
        kill -9 $pid 2>/dev/null
        wait $pid 2>/dev/null
        # Wine deletes a killed process's marked files once its server has seen it go, which a
        # loaded machine may delay by seconds.
        for ((w = 0; w < 200; w++)); do
            [ -z "$(find "$dir" -name '~*')" ] && break
            sleep 0.1
        done
        temps=$(find "$dir" -name '~*' | wc -l)
        # Killed between keeping the complete temporary and renaming it: the target is as it was.
        if [ "$temps" -eq 1 ] && { [ $kind = new ] || [ $kind = replace ]; } &&
            holds "$(find "$dir" -name '~*')" n &&
            { holds "$target" o || { [ $kind = new ] && [ ! -e "$target" ]; }; }; then
            seen[renaming]=$((seen[renaming] + 1))
            rm -f "$dir"/~*
            temps=0
        fi
        backups=$(find "$dir" -name 'scn-backup-*.bak'
            [ -d "$local_backups" ] && find "$local_backups" -name 'target.scn.*.bak')
        others=$(find "$dir" -type f ! -name '~*' ! -name 'scn-backup-*.bak' ! -name target.scn \
            ! -name other.scn | wc -l)
        backup_whole=false
        for b in $backups; do
            holds "$b" o && backup_whole=true
            # It holds what the file held: no one but the saving user may read it (Wine gives
            # the group the user's rights as well).
            if [ $((0$(stat -c %a "$b") & 7)) -ne 0 ]; then
                echo "FAIL $kind $i: a backup open to others, mode $(stat -c %a "$b")"
                failures=$((failures + 1))
            fi
        done
        if holds "$target" n; then
            seen[new]=$((seen[new] + 1))
        elif [ $kind = new ] && [ ! -e "$target" ]; then
            seen[old]=$((seen[old] + 1))
        elif [ $kind != new ] && holds "$target" o; then
            seen[old]=$((seen[old] + 1))
        elif $backup_whole; then
            seen[backup]=$((seen[backup] + 1))
        else
            echo "FAIL $kind $i: target is $(stat -c %s "$target" 2>/dev/null || echo absent)" \
                "and no whole backup of it"
            failures=$((failures + 1))
        fi
        if [ -n "$backups" ] && ! $backup_whole; then
            echo "FAIL $kind $i: a backup that is not the whole earlier text"
            failures=$((failures + 1))
        fi
        [ -n "$backups" ] && seen[backup_left]=$((seen[backup_left] + 1))
        if [ $kind = inplace ] && ! cmp -s "$target" "$dir/other.scn"; then
            echo "FAIL $kind $i: the two links differ"
            failures=$((failures + 1))
        fi
        if [ "$temps" -gt 0 ] || [ "$others" -gt 0 ]; then
            echo "FAIL $kind $i: left $temps temporaries and $others other files:" \
                "$(cd "$dir" && stat -c '%n (%s bytes)' -- * .[!.]* ~* 2>/dev/null | sort -u)"
            failures=$((failures + 1))
        fi
        rm -rf "$dir" "$out"
        [ -d "$local_backups" ] && rm -f "$local_backups"/target.scn.*.bak
    done
    echo "$kind ($trials kills over ${span} ms): old whole ${seen[old]}, new whole ${seen[new]}," \
        "recoverable from the backup ${seen[backup]} (a backup left in ${seen[backup_left]})," \
        "a complete temporary left at the rename ${seen[renaming]}"
    unset seen
done
[ $failures -eq 0 ]
