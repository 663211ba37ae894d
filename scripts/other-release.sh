#!/usr/bin/env bash
# Builds and tests this clone on the other Debian release (Debian 13 from Debian 12, Debian 12
# from Debian 13) in a Debian system made with debootstrap from Debian's packages: once, then
# kept in /var/cache/ruvudadud/<release> and reused. Inside it runs scripts/setup.sh (the
# packages and the build, with that release's toolkit and compilers), the test program (without
# the two full-pace passes) and the script tests that need neither the VM nor Wine. Needs root.
# Its phase lines name the release.
#
#   scripts/other-release.sh [release]      (bookworm or trixie; default: the one this is not)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/phases.sh"
phases_begin
trap phases_print EXIT

this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case ${1:-} in
    "") [ "$this" = trixie ] && release=bookworm || release=trixie ;;
    bookworm|trixie) release=$1 ;;
    *) echo "usage: scripts/other-release.sh [bookworm|trixie]" >&2; exit 2 ;;
esac
case $release in
    bookworm) label="Debian 12" ;;
    trixie) label="Debian 13" ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    echo "other-release: making and entering a Debian system needs root" >&2
    exit 1
fi

cache=/var/cache/ruvudadud
root="$cache/$release"
# The clone is seen inside at /src; the build stays inside, apart from this machine's builds.
inside_build=/build-ruvudadud

. "$top/scripts/install-packages.sh"
install_packages debootstrap

make_system()
{
    rm -rf "$root.new"
    mkdir -p "$cache"
    debootstrap --variant=minbase "$release" "$root.new" http://deb.debian.org/debian
    mv "$root.new" "$root"
}
[ -x "$root/usr/bin/apt-get" ] || phase "$label: system" make_system

mounted=()
unmount_all()
{
    local i
    for (( i=${#mounted[@]}-1; i>=0; i-- )); do
        umount -l "${mounted[$i]}" 2>/dev/null || true
    done
}
trap 'unmount_all; phases_print' EXIT

bind()
{
    mkdir -p "$2"
    mount "${@:3}" "$1" "$2"
    mounted+=("$2")
}
bind proc "$root/proc" -t proc
bind /dev "$root/dev" --bind
bind /dev/pts "$root/dev/pts" --bind
bind tmpfs "$root/tmp" -t tmpfs
bind "$top" "$root/src" --bind
cp /etc/resolv.conf "$root/etc/resolv.conf"

inside()
{
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        CCACHE_DIR=/var/cache/ccache bash -c "$1"
}

# git is asked for the commit's time; the clone belongs to another user inside.
phase "$label: packages" inside "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git >/dev/null \
    && git config --global --add safe.directory /src && /src/scripts/setup.sh --packages-only"
phase "$label: build" inside "/src/scripts/setup.sh $inside_build"

# A display of its own inside; the test program's tests of the window need one.
tests()
{
    # Each phase waits for its display to be gone, so the next can take the same number.
    inside "Xvfb :77 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=\$!
        trap 'kill \$xvfb; wait \$xvfb' EXIT
        for _ in \$(seq 1 50); do DISPLAY=:77 xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
        export DISPLAY=:77
        $*"
}
phase "$label: test program" tests "cd $inside_build && ./ruvudadud_tests --gtest_filter='-FullPass*:AlsaThrough*' --gtest_brief=1"
phase "$label: script tests" tests "cd $inside_build && ctest --output-on-failure -LE vm -E 'FullPass|KeyboardPath|^[A-Z]|transport.AlsaThrough'"
