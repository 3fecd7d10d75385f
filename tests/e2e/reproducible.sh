#!/usr/bin/env bash
# The downloads are the same bytes when built again from the same source in another folder at
# another time: the Windows program and its zip, and the Debian package.
# Usage: reproducible.sh SOURCE_DIR
# Expects SOURCE_DIR/build (built) and SOURCE_DIR/build-windows (made by scripts/windows.sh);
# copies the source elsewhere and builds it there with the same commands.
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

# The package from the first build, made now.
(cd "$root/build" && cpack -G DEB -B "$work/deb-first" >"$work/cpack-first.log" 2>&1) ||
    fail "cpack in $root/build: $(cat "$work/cpack-first.log")"

# The source as it stands, tracked files and new ones alike, in a folder of another name and
# depth.
src="$work/another/source-copy"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf -) 2>/dev/null | tar -xf - -C "$src"

# The same commands as the first builds.
SC_JOBS=${SC_JOBS:-$(nproc)} bash "$src/scripts/windows.sh" -DBUILD_TESTING=OFF >"$work/windows.log" 2>&1 ||
    fail "the second Windows build: $(tail -n 30 "$work/windows.log")"
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >"$work/linux.log" 2>&1 &&
    cmake --build "$src/build" -j"${SC_JOBS:-$(nproc)}" >>"$work/linux.log" 2>&1 ||
    fail "the second Linux build: $(tail -n 30 "$work/linux.log")"
(cd "$src/build" && cpack -G DEB -B "$work/deb-second" >"$work/cpack-second.log" 2>&1) ||
    fail "cpack in $src/build: $(cat "$work/cpack-second.log")"

failures=0
# first | second
pairs=(
    "$root/build-windows/scenario-composer.exe|$src/build-windows/scenario-composer.exe"
    "$root/build-windows/$zip_name|$src/build-windows/$zip_name"
    "$(ls "$work"/deb-first/*.deb)|$(ls "$work"/deb-second/*.deb)"
)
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
