#!/bin/bash
# Under Wine, a save keeps the Linux mode of a file of mode 644 (the mode a new file gets here),
# whether it replaces the file or writes it in place, as seen from the Linux side.
# Wine maps any access rights set on a file to a mode of its own (775 for the rights of a 644
# file, even for no rights at all), so the save sets none that the new file has already. For
# other modes (600, 640, 666) the rights differ from a new file's and are set, as Windows needs
# them, and Wine gives 775 or 777; that is Wine's mapping and not checked here.
# Usage: modes.sh <wine command...> <save_once.exe>
set -u
exe=${!#}
wine=("${@:1:$#-1}")
scratch=$(mktemp -d "$PWD/modes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
umask 022
failures=0
# kind  mode before  mode after
while read -r kind before after; do
    dir=$scratch/$kind-$before
    mkdir "$dir"
    target=$dir/target.scn
    printf 'earlier\r\n' >"$target"
    chmod "$before" "$target"
    [ "$kind" = inplace ] && ln "$target" "$dir/other.scn"
    if ! "${wine[@]}" "$exe" "Z:${target//\//\\}" 5 n >/dev/null 2>&1; then
        echo "FAIL $kind $before: the save failed"
        failures=$((failures + 1))
        continue
    fi
    got=$(stat -c %a "$target")
    if [ "$got" != "$after" ] || [ "$(cat "$target")" != nnnnn ]; then
        echo "FAIL $kind $before: mode $got (expected $after), content '$(cat "$target")'"
        failures=$((failures + 1))
    else
        echo "ok $kind $before -> $got"
    fi
done <<'CASES'
replace 644 644
inplace 600 600
CASES
[ $failures -eq 0 ]
