#!/bin/bash
# Under Wine, a save keeps the Linux mode of the file it saves over, whatever the mode, whether
# the file has one link (Windows would replace it; Wine cannot give a replacement the mode, so
# the program writes it in place there) or two (written in place everywhere), as seen from the
# Linux side.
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
replace 600 600
replace 640 640
replace 644 644
replace 664 664
replace 666 666
replace 700 700
replace 755 755
replace 775 775
inplace 600 600
inplace 640 640
inplace 644 644
inplace 664 664
inplace 666 666
inplace 700 700
inplace 755 755
inplace 775 775
CASES
[ $failures -eq 0 ]
