#!/bin/sh
# full_disk.sh WINE_RUN PREFIX TEST_PROGRAM: runs the test program with a drive Q: that really runs
# full: a 16 MiB tmpfs, linked as a drive of the prefix. Mounting needs root (CI runs as root).
set -eu
wine_run=$1 prefix=$2 program=$3
[ "$(id -u)" -eq 0 ] || { echo "full_disk.sh: mounting a tmpfs needs root; run as root" >&2; exit 1; }
link=$prefix/dosdevices/q:
"$wine_run" --prefix="$prefix" --start
[ ! -e "$link" ] && [ ! -L "$link" ] || { echo "full_disk.sh: $link is taken" >&2; exit 1; }
mnt=$(mktemp -d "${TMPDIR:-/tmp}/orvik-full-disk.XXXXXX")
cleanup() { rm -f "$link"; umount -l "$mnt" 2>/dev/null || true; rmdir "$mnt"; }
trap cleanup EXIT
mount -t tmpfs -o size=16m,mode=0755 tmpfs "$mnt"
ln -s "$mnt" "$link"
ORVIK_FULL_DISK=Q: "$wine_run" --prefix="$prefix" "$program" --gtest_brief=1
