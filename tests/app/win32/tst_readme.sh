#!/usr/bin/env bash
# The zip's read-me names every file that the Windows program can leave behind besides the
# scenario file, as the save code makes it, and tells how to recover from a backup.
#   tst_readme.sh SOURCE_DIR
set -euo pipefail
src=$1
readme="$src/app/win32/README.txt"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# source file | what it makes the name from | what the read-me must say of it
leftovers=(
    "output/win32/Temporary.cpp|~sc%08lx.tmp|\"~scXXXXXXXX.tmp\""
    "output/win32/Backup.cpp|L\"scn-backup-\"|\"scn-backup-XXXXXXXX.bak\""
    "output/win32/Backup.cpp|L\".bak\"|.XXXXXXXX.bak\""
    "output/win32/Backup.cpp|L\"LOCALAPPDATA\"|%LOCALAPPDATA%\\scenario-composer\\"
    "output/win32/Backup.cpp|L\"scenario-composer\"|%LOCALAPPDATA%\\scenario-composer\\"
)
for entry in "${leftovers[@]}"; do
    IFS='|' read -r file made said <<<"$entry"
    grep -qF -- "$made" "$src/$file" || fail "$file no longer makes '$made': update this table"
    grep -qF -- "$said" "$readme" || fail "the read-me does not name $said"
done

# How to recover: the backup's content copied over the file, byte for byte.
grep -qE '^ +copy /b scn-backup-[0-9a-f]{8}\.bak "[^"]+\.scn"$' "$readme" ||
    fail "the read-me shows no copy of a backup over its file"
grep -qi 'writes nothing else' "$readme" && fail "the read-me says the program writes nothing else"

[ "$failures" -eq 0 ] || exit 1
echo "the read-me names every file left behind"
