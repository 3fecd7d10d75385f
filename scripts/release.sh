#!/usr/bin/env bash
# Makes a release of the version in CMakeLists.txt in one folder: bash scripts/release.sh
# Leaves build-release/ with the Windows zip, the Debian package, SHA256SUMS for both (check
# with `sha256sum -c SHA256SUMS` in the folder) and RELEASE-NOTES.md: CHANGELOG.md's section
# for the version, with the hashes.
# The downloads are built as the other commands build them (scripts/windows.sh into
# build-windows/, the Linux build in build/ as scripts/test.sh makes it, packaged by CPack),
# reusing those folders as they are configured, and dated at the last commit, or at
# SOURCE_DATE_EPOCH in a copy without history: the same commit gives the same bytes.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
OUT="$ROOT/build-release"

fail() {
    echo "release: $*" >&2
    exit 1
}

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" dpkg-dev file

version=$(sed -n 's/^project([^)]* VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
# The package's own change log names the same version.
head -n 1 "$ROOT/packaging/debian/changelog" | grep -qF "($version)" ||
    fail "packaging/debian/changelog does not start with version $version"
# CHANGELOG.md's section for the version, without its heading, up to the next version's.
notes=$(awk -v heading="## [$version]" '
    index($0, "## [") == 1 { inside = (index($0, heading) == 1); next }
    inside' "$ROOT/CHANGELOG.md")
[ -n "$(tr -d '[:space:]' <<<"$notes")" ] || fail "CHANGELOG.md has no section for $version"
date=$(sed -n "s/^## \[$version\] - \([0-9-]*\).*/\1/p" "$ROOT/CHANGELOG.md")

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null) ||
        fail "no commit to date the downloads by: set SOURCE_DATE_EPOCH to the commit's time"
    if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
        echo "release: note: uncommitted changes, so these are not the downloads of" \
            "$(git -C "$ROOT" log -1 --format=%h)" >&2
    fi
fi
export SOURCE_DATE_EPOCH

# Windows: the program and its zip.
bash "$ROOT/scripts/windows.sh" >/dev/null
zip_name="scenario-composer-$version-windows-x64.zip"
# Linux: the build of scripts/test.sh, then the package from it.
build_tree "$ROOT/build" >/dev/null
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
(cd "$ROOT/build" && cpack -G DEB -B "$stage" >"$stage/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$stage/cpack.log")"
deb=$(ls "$stage"/scenario-composer_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no package of version $version"

rm -rf "$OUT"
mkdir -p "$OUT"
cp "$ROOT/build-windows/$zip_name" "$deb" "$OUT/"
deb_name=$(basename "$deb")
(cd "$OUT" && sha256sum "$zip_name" "$deb_name" >SHA256SUMS)
hash_of() { sha256sum <"$1" | cut -d' ' -f1; }
exe_hash=$(hash_of "$ROOT/build-windows/scenario-composer.exe")

{
    echo "# Scenario Composer $version"
    echo
    [ -n "$date" ] && { echo "Released $date."; echo; }
    echo "## Changes"
    echo
    sed '/./,$!d' <<<"$notes"
    echo
    echo "## Downloads"
    echo
    echo "| File | SHA-256 |"
    echo "|---|---|"
    echo "| \`$zip_name\` (Windows, 64-bit) | \`$(hash_of "$OUT/$zip_name")\` |"
    echo "| \`scenario-composer.exe\` in the zip | \`$exe_hash\` |"
    echo "| \`$deb_name\` (Debian 12) | \`$(hash_of "$OUT/$deb_name")\` |"
    echo
    echo "The same hashes are in \`SHA256SUMS\`. To check a download on Linux, in its folder:"
    echo "\`sha256sum -c SHA256SUMS --ignore-missing\`. On Windows, in a command prompt:"
    echo "\`certutil -hashfile $zip_name SHA256\`, or in PowerShell:"
    echo "\`Get-FileHash $zip_name\`; the hash shown must be the one above."
    echo "The same commit built with \`bash scripts/release.sh\` gives the same bytes."
} >"$OUT/RELEASE-NOTES.md"

(cd "$OUT" && sha256sum -c --quiet SHA256SUMS) || fail "the checksums do not verify"
ls -1 "$OUT" | sed "s|^|$OUT/|"
