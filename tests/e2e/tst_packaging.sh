#!/usr/bin/env bash
# Checks what a user gets installed, either way:
#   tst_packaging.sh install BUILD_DIR   cmake --install into a scratch root
#   tst_packaging.sh deb BUILD_DIR       cpack -G DEB, then the package unpacked and its control
#                                        fields, lintian on it and hardening-check on its program
# Both trees must hold the same files and pass the desktop and AppStream validators.
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

desktop=usr/share/applications/scenario-composer.desktop
metainfo=usr/share/metainfo/org.example.scenariocomposer.metainfo.xml
icon=usr/share/icons/hicolor/32x32/apps/scenario-composer.png
docs=usr/share/doc/scenario-composer

# path | what `file -b` must say about it
installed_files=(
    "usr/bin/scenario-composer|ELF 64-bit LSB pie executable"
    "$desktop|text"
    "$metainfo|XML"
    "$icon|PNG image data, 32 x 32"
    "usr/share/man/man1/scenario-composer.1.gz|gzip compressed data, max compression"
    "$docs/changelog.gz|gzip compressed data, max compression"
    "$docs/copyright|ASCII text"
)

# Value of KEY in the [Desktop Entry] group.
desktop_key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p"
}

check_tree() {
    local root=$1 entry path kind
    for entry in "${installed_files[@]}"; do
        path=${entry%%|*}
        kind=${entry#*|}
        if [ ! -f "$root/$path" ]; then
            fail "$path is not installed"
        elif ! file -b "$root/$path" | grep -qF "$kind"; then
            fail "$path is not '$kind': $(file -b "$root/$path")"
        fi
    done
    [ -x "$root/usr/bin/scenario-composer" ] || fail "the program is not executable"
    [ -f "$root/$desktop" ] && [ -f "$root/$metainfo" ] || return 0

    desktop-file-validate "$root/$desktop" || fail "desktop-file-validate rejects $desktop"
    appstreamcli validate --no-net --strict "$root/$metainfo" || fail "appstreamcli rejects $metainfo"

    # The pieces must name each other: the menu entry starts the installed program with no
    # arguments (through the shell, which only sets the toolkit's platforms, XWayland first;
    # e2e_wayland runs it) and shows the installed icon, and the metainfo launches that entry.
    local exec_line program icon_name launchable
    exec_line=$(desktop_key "$root/$desktop" Exec)
    program=$(echo "$exec_line" | sed -nE "s/^sh -c \"QT_QPA_PLATFORM='[a-z;]+' exec ([a-z-]+)\"$/\1/p")
    [ "$program" = scenario-composer ] ||
        fail "Exec is '$exec_line', not the program's bare name after the platform setting"
    [ -x "$root/usr/bin/$program" ] || fail "Exec names '$program', which is not in usr/bin"
    icon_name=$(desktop_key "$root/$desktop" Icon)
    [ -f "$root/usr/share/icons/hicolor/32x32/apps/$icon_name.png" ] ||
        fail "Icon names '$icon_name', which is not in the hicolor theme"
    [ "$(desktop_key "$root/$desktop" Terminal)" = false ] || fail "Terminal is not false"
    desktop_key "$root/$desktop" Categories | grep -qE '(^|;)Utility;' || fail "not in Utility"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$root/$metainfo")
    [ "usr/share/applications/$launchable" = "$desktop" ] ||
        fail "metainfo launches '$launchable', not the installed desktop file"
}

case $mode in
install)
    DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
    check_tree "$scratch/root"
    ;;
deb)
    (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >cpack.log 2>&1) || {
        cat "$scratch/cpack.log" >&2
        exit 1
    }
    debs=("$scratch"/out/*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "FAIL: expected one package, found: ${debs[*]}" >&2
        exit 1
    fi
    deb=${debs[0]}
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root"

    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    arch=$(dpkg --print-architecture)
    [ "$(basename "$deb")" = "scenario-composer_${version}_${arch}.deb" ] ||
        fail "package file is named $(basename "$deb")"
    # field | what it must hold (an extended regular expression)
    control=(
        "Package|^scenario-composer$"
        "Version|^${version//./\\.}$"
        "Architecture|^${arch}$"
        "Section|^utils$"
        # Versioned entries come from dpkg-shlibdeps reading the program's libraries.
        "Depends|(^|, )libqt6widgets6 \(>= 6\.[0-9.]+\)(,|$)"
        "Depends|(^|, )libqt6gui6 \(>= 6\.[0-9.]+\)(,|$)"
        "Depends|(^|, )libqt6core6 \(>= 6\.[0-9.]+\)(,|$)"
        "Depends|(^|, )libc6 \(>= [0-9.]+\)(,|$)"
        "Depends|(^|, )libstdc\+\+6 \(>= [0-9.]+\)(,|$)"
        "Depends|(^|, )qt6-qpa-plugins(,|$)"
        "Depends|(^|, )fonts-liberation(,|$)"
        "Suggests|^qt6-wayland$"
    )
    for entry in "${control[@]}"; do
        field=${entry%%|*}
        value=$(dpkg-deb -f "$deb" "$field")
        echo "$value" | grep -qE "${entry#*|}" || fail "$field is '$value', expected /${entry#*|}/"
    done
    # Everything is owned by root, and the program is the only executable.
    listing=$(dpkg-deb -c "$deb")
    echo "$listing" | awk '$2 != "root/root" { bad = 1; print "owner:", $0 } END { exit bad }' >&2 ||
        fail "files not owned by root"
    echo "$listing" | grep -q '^-rwxr-xr-x .*\./usr/bin/scenario-composer$' || fail "program mode"
    [ "$(echo "$listing" | grep -c '^-..x')" -eq 1 ] || fail "more than one executable file"

    # What a Debian maintainer checks: no error and no warning from lintian, and the program
    # hardened as dpkg-buildflags builds a package. A package from the sanitizer build is no
    # release: it has the sanitizers' checks instead.
    program="$scratch/root/usr/bin/scenario-composer"
    if grep -q '^SC_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
        echo "note: sanitizer build, lintian and hardening not checked"
    else
        lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
            fail "lintian: $(grep -E '^[EW]:' "$scratch/lintian.log" || cat "$scratch/lintian.log")"
        # Debian 12's C start files carry no control-flow property, so the linker can mark no
        # program of this release; the instrumented code shows as landing pads instead.
        hardening-check --nocfprotection "$program" || fail "hardening-check: see above"
        [ "$(objdump -d --no-show-raw-insn "$program" | grep -c 'endbr64')" -gt 0 ] ||
            fail "no control-flow protection in the program's code"
    fi
    ;;
*)
    echo "usage: $0 install|deb BUILD_DIR" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || {
    echo "$failures check(s) failed" >&2
    exit 1
}
echo "all packaging checks passed ($mode)"
