#!/bin/bash
# Runs the full-disk cases of the Windows save test with a 256 KiB tmpfs as drive Q: of the
# Wine prefix in WINEPREFIX. Mounting needs root; without root, a prefix or the right to
# mount, it exits 77 (skipped) and says why.
# Usage: full_disk.sh <wine command...> <tst_save_win32.exe>
set -u
if [ "$(id -u)" != 0 ]; then
    echo "skipped: mounting the small drive needs root"
    exit 77
fi
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/dosdevices" ]; then
    echo "skipped: WINEPREFIX does not name a prepared Wine prefix"
    exit 77
fi
drive=$WINEPREFIX/dosdevices/q:
# A run that was killed leaves its drive behind: clear it when it is ours.
if [ -L "$drive" ]; then
    old=$(readlink "$drive")
    if [ "$(findmnt -n -o SOURCE --target "$old" 2>/dev/null)" = sc-small ]; then
        umount "$old" && rmdir "$old" && rm -f "$drive"
    fi
fi
if [ -e "$drive" ] || [ -L "$drive" ]; then
    echo "skipped: drive Q: is already taken in $WINEPREFIX"
    exit 77
fi
mnt=$(mktemp -d)
if ! mount -t tmpfs -o size=256k,mode=0777 sc-small "$mnt"; then
    rmdir "$mnt"
    echo "skipped: cannot mount a tmpfs here"
    exit 77
fi
trap 'rm -f "$drive"; umount "$mnt"; rmdir "$mnt"' EXIT
ln -s "$mnt" "$drive"
SC_SMALL_DRIVE='Q:\' "$@" --gtest_filter='*FullDisk*'
