# The image libraries the toolkit's Windows build links (zlib, libpng, libjpeg-turbo), built
# once as static MinGW libraries from Debian's own source packages (sourced by
# build-windows.sh). Debian's toolkit package leaves out the copies the toolkit bundles, and
# Debian ships none of them built for MinGW.
#
#   build_windows_deps <dir> <toolchain file>   -> <dir>/prefix/{include,lib}

# apt-get source needs a deb-src entry; this adds one for each archive already used for binaries.
ensure_deb_src()
{
    if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
        return 0
    fi

    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"

    local list=/etc/apt/sources.list.d/ruvudadud-deb-src
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        # Each stanza of binaries again, as sources (deb822 form).
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/deb-src/ {
                 sub (/Types:[^\n]*/, "Types: deb-src"); print }' \
            /etc/apt/sources.list.d/*.sources | $sudo tee "$list.sources" >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
            | sed 's/^deb /deb-src /' | $sudo tee "$list.list" >/dev/null
    fi

    $sudo apt-get update -qq
}

# fetch_source <package> <dir>: Debian's source with its patches applied; prints the tree's path.
# The newest version listed is taken, or the next one when an archive does not serve its files.
fetch_source()
{
    local package=$1 dir=$2 version
    mkdir -p "$dir"
    if ! ls -d "$dir/$package"-*/ >/dev/null 2>&1; then
        for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -r -V); do
            (cd "$dir" && apt-get source -qq "$package=$version" >/dev/null 2>&1) && break
            rm -rf "${dir:?}/$package"[-_]*
        done
    fi
    ls -d "$dir/$package"-*/ | head -n 1
}

build_windows_deps()
{
    local dir=$1 toolchain=$2
    local prefix="$dir/prefix" stamp="$dir/prefix/.built"
    local triple=x86_64-w64-mingw32

    [ -f "$stamp" ] && return 0

    ensure_deb_src
    mkdir -p "$prefix/include" "$prefix/lib"

    local src
    src=$(fetch_source zlib "$dir/src")
    # Debian's zlib source leaves out the Windows makefiles; the library is its fifteen C files.
    mkdir -p "$dir/build/zlib"
    local objects=() f
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
             inftrees trees uncompr zutil; do
        "$triple-gcc" -O2 -c "$src/$f.c" -o "$dir/build/zlib/$f.o"
        objects+=("$dir/build/zlib/$f.o")
    done
    rm -f "$prefix/lib/libz.a"
    "$triple-ar" rcs "$prefix/lib/libz.a" "${objects[@]}"
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"

    local cmake_common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

    src=$(fetch_source libpng1.6 "$dir/src")
    cmake -S "$src" -B "$dir/build/libpng" "${cmake_common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
    cmake --build "$dir/build/libpng" --parallel 2 >/dev/null
    cmake --install "$dir/build/libpng" >/dev/null

    src=$(fetch_source libjpeg-turbo "$dir/src")
    cmake -S "$src" -B "$dir/build/libjpeg" "${cmake_common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    cmake --build "$dir/build/libjpeg" --parallel 2 >/dev/null
    cmake --install "$dir/build/libjpeg" >/dev/null
    # Debian installs the private header too (libjpeg62-turbo-dev), and the toolkit includes it.
    cp "$src/jpegint.h" "$prefix/include/"

    # The Windows jconfig.h leaves `boolean` to rpcndr.h when that came first; the toolkit
    # includes jpeglib.h inside a namespace of its own and needs the type there as well.
    sed -i 's/^#ifndef __RPCNDR_H__.*$/#if 1/' "$prefix/include/jconfig.h"

    touch "$stamp"
}
