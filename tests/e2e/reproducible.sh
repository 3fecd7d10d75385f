#!/usr/bin/env bash
# The downloads are the same bytes when built again from the same source in another folder at
# another time: the Windows program and its zip, and the Debian package; and the release that
# scripts/release.sh makes of them is the same folder, its checksums verifying, both times.
# Usage: reproducible.sh SOURCE_DIR
# Expects SOURCE_DIR/build (built) and SOURCE_DIR/build-windows (made by scripts/windows.sh);
# makes the release from them, then copies the source elsewhere and does the same there.
set -euo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/reproducible-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

version=$(sed -n 's/^project([^)]* VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip_name="scenario-composer-$version-windows-x64.zip"
for f in "$root/build-windows/scenario-composer.exe" "$root/build-windows/$zip_name" "$root/build/CPackConfig.cmake"; do
    [ -f "$f" ] || fail "$f is missing: build first"
done

# Both packages are dated at the commit's time. The copy has no history and gets it as a clone
# of the commit would.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)

# The release from the first builds, which it reuses.
release() { # source folder, log
    bash "$1/scripts/release.sh" >"$2" 2>&1 || fail "scripts/release.sh in $1: $(tail -n 30 "$2")"
    (cd "$1/build-release" && sha256sum -c --quiet SHA256SUMS) ||
        fail "the checksums in $1/build-release do not verify"
    local line
    while read -r line; do
        grep -qF "${line%% *}" "$1/build-release/RELEASE-NOTES.md" ||
            fail "the release notes lack the hash of ${line#*  }"
    done <"$1/build-release/SHA256SUMS"
}
release "$root" "$work/release-first.log"

# The source as it stands, tracked files and new ones alike, in a folder of another name and
# depth.
src="$work/another/source-copy"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) 2>/dev/null | tar -xf - -C "$src"

# The same commands as the first builds, the tests left out, then the release from them.
SC_JOBS=${SC_JOBS:-$(nproc)} bash "$src/scripts/windows.sh" -DBUILD_TESTING=OFF >"$work/windows.log" 2>&1 ||
    fail "the second Windows build: $(tail -n 30 "$work/windows.log")"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >"$work/linux.log" 2>&1 ||
    fail "the second Linux configuration: $(tail -n 30 "$work/linux.log")"
release "$src" "$work/release-second.log"

[ "$(ls "$root/build-release")" = "$(ls "$src/build-release")" ] ||
    fail "the releases hold different files: $(ls "$root/build-release") and $(ls "$src/build-release")"
failures=0
# first | second
pairs=("$root/build-windows/scenario-composer.exe|$src/build-windows/scenario-composer.exe")
for f in "$root"/build-release/*; do
    pairs+=("$f|$src/build-release/$(basename "$f")")
done
for pair in "${pairs[@]}"; do
    first=${pair%%|*}
    second=${pair#*|}
    if cmp -s "$first" "$second"; then
        echo "same: $(basename "$first") $(sha256sum <"$first" | cut -d' ' -f1)"
    else
        echo "FAIL: $(basename "$first") differs between $first and $second:" >&2
        cmp -l "$first" "$second" | head -n 10 >&2 || true
        failures=$((failures + 1))
    fi
done
echo "$((${#pairs[@]} - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
