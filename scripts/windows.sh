#!/usr/bin/env bash
# Cross-builds the Windows program and its zip: bash scripts/windows.sh [more CMake arguments]
# Leaves build-windows/scenario-composer.exe, a 64-bit GUI program that needs no DLL beyond
# Windows' own, and build-windows/scenario-composer-<version>-windows-x64.zip.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${WINDOWS_PACKAGES[@]}"

BUILD="$ROOT/build-windows"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD" -j"${SC_JOBS:-$(nproc)}"

exe="$BUILD/scenario-composer.exe"
# strip writes a new time stamp into the header unless SOURCE_DATE_EPOCH gives one: 0 is none,
# as the linker leaves it.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip "$exe"

# What the program needs from the system: a GUI program for x86-64 and Windows' own DLLs only.
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'file format pei-x86-64' <<<"$headers" || { echo "not a 64-bit program" >&2; exit 1; }
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || { echo "not a GUI program" >&2; exit 1; }
# Loaded at a random place, data not executable, and no build time in the header.
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qx "[[:space:]]*$flag" <<<"$headers" || { echo "not marked $flag" >&2; exit 1; }
done
grep -qE '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    { echo "a build time stamp in the header: $(grep '^Time/Date' <<<"$headers")" >&2; exit 1; }
windows_own='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|msvcrt|ole32)\.dll$'
while read -r dll; do
    [[ "$dll" =~ $windows_own ]] || { echo "needs a DLL that Windows lacks: $dll" >&2; exit 1; }
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)

version=$(sed -n 's/^project([^)]* VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
zip_name="scenario-composer-$version-windows-x64.zip"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/scenario-composer.exe"
# Notepad of older Windows wants CR LF.
sed 's/$/\r/' "$ROOT/app/win32/README.txt" >"$stage/README.txt"
# The same source gives the same zip: entries in a fixed order, no extra fields (-X), dated at
# the last commit unless SOURCE_DATE_EPOCH says otherwise, in UTC since zip keeps local times.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 946684800)}
TZ=UTC touch -d "@$epoch" "$stage"/*
rm -f "$BUILD/$zip_name"
(cd "$stage" && TZ=UTC zip -q -X "$BUILD/$zip_name" scenario-composer.exe README.txt)
echo "$BUILD/scenario-composer.exe ($(stat -c %s "$exe") bytes)"
echo "$BUILD/$zip_name"
