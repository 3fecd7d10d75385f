#!/usr/bin/env bash
# Sets up everything and runs all tests: bash scripts/test.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth xdotool x11-utils imagemagick util-linux openbox desktop-file-utils appstream dpkg-dev file \
    clang libclang-rt-14-dev "${WINDOWS_PACKAGES[@]}" wine64 lintian devscripts weston xwayland qt6-wayland

build_tree "$ROOT/build"
cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"

# The whole suite once more with AddressSanitizer and UndefinedBehaviorSanitizer. Reports also go
# to files, so that one from a program that a test script runs fails the step even when the
# script does not look at its exit code. The folder is open to all: some tests run programs as
# an unprivileged user.
build_tree "$ROOT/build-asan" -DSC_SANITIZE=ON
SAN_LOGS=$(mktemp -d /tmp/sanitizer-logs.XXXXXX)
chmod 1777 "$SAN_LOGS"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$SAN_LOGS/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$SAN_LOGS/ubsan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
cd "$ROOT/build-asan"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
for report in "$SAN_LOGS"/*; do
    [ -e "$report" ] || continue
    if [ -s "$report" ]; then
        echo "sanitizer report $(basename "$report"):"
        sed 's/^/    /' "$report"
        status=1
    else
        # The runtime opens its file as a report begins; empty, it holds no finding to act on.
        echo "note: empty sanitizer report file $(basename "$report") ($(stat -c '%U' "$report"))"
    fi
done
rm -rf "$SAN_LOGS"
[ "$status" -eq 0 ] || { echo "Failed under the sanitizers"; exit 1; }

# libFuzzer on the pad number conversion and on the append rules, for a bounded time each; a
# crash, a leak or a mismatch with the models stops the fuzzer with an error.
unset ASAN_OPTIONS UBSAN_OPTIONS
cmake -S "$ROOT/tests/fuzz" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$ROOT/build-fuzz" -j"$(nproc)"
cd "$ROOT/build-fuzz"
run_fuzzer() {
    local target=$1
    shift
    mkdir -p "corpus/$target"
    QT_QPA_PLATFORM=offscreen "./$target" "$@" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=20 \
        -print_final_stats=1 "corpus/$target"
}
run_fuzzer fuzz_padnumber -dict="$ROOT/tests/fuzz/padnumber.dict"
run_fuzzer fuzz_append

# The Windows program: cross-compiled with its zip, then under Wine the core's and the save's
# tests built for Windows, and the real program driven by xdotool. Screenshots join the Linux
# ones.
unset LSAN_OPTIONS
bash "$ROOT/scripts/windows.sh"
timeout --kill-after=30 1800 \
    bash "$ROOT/tests/app/win32/run.sh" "$ROOT/build-windows" "$ROOT/build/artifacts" "$ROOT/build/app/sc-controls"

# The release (scripts/release.sh) from the builds above, its checksums verified; then the same
# from a copy of the source in another folder: the .exe and the release must be the same bytes.
timeout --kill-after=30 1800 bash "$ROOT/tests/e2e/reproducible.sh" "$ROOT"
