#!/usr/bin/env bash
# Builds Bullet and Recast/Detour from Debian's source packages as static archives for one
# architecture, with floating-point contraction off, and points their calls to the C library's
# float functions at the game's processor-independent ones (src/platform/math/portable_math.h).
# The packaged libraries fuse a*b+c on arm64 and not on x86_64, and glibc's tanf, atan2f and
# friends differ by an ulp between the two: either makes one seed play two different games.
#
#   scripts/libraries.sh TRIPLET PREFIX     e.g. x86_64-linux-gnu build/deps/x86_64-linux-gnu
#
# Source packages are fetched once (apt-get source, deb-src lines added when missing) into
# $VELMOR_DEPS_DIR/src (default build/deps/src); each prefix is built once per recipe.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
triplet="$1"
prefix="$(realpath -m "$2")"
deps="$(realpath -m "${VELMOR_DEPS_DIR:-$root/build/deps}")"
jobs="${VELMOR_DEPS_JOBS:-6}"
symbols="$root/src/platform/math/portable_math.syms"
flags="-O2 -DNDEBUG -ffp-contract=off"

# Anything that changes the archives changes the stamp, and so rebuilds them.
recipe="$(cat "${BASH_SOURCE[0]}" "$symbols" "$root/cmake/aarch64-linux-gnu.cmake" | sha256sum | cut -c1-16)"
stamp="$prefix/.recipe"
# Presets configured at once (release, sanitize, fuzz) share the prefix: one builds, the others wait.
mkdir -p "$deps"
exec 9>"$deps/.lock-$triplet"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

ensure_source_lines() {
    if ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding Debian source lines (deb-src) to fetch bullet and recastnavigation"
        $sudo tee /etc/apt/sources.list.d/velmor-source.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
        $sudo apt-get update -qq
    fi
}

# Unpacks a source package (with Debian's patches) once; prints its folder.
fetch_source() {
    local package="$1"
    mkdir -p "$deps/src"
    local found
    found="$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n1)"
    if [ -z "$found" ]; then
        command -v dpkg-source >/dev/null || DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq dpkg-dev >&2
        ensure_source_lines >&2
        (cd "$deps/src" && apt-get source -qq "$package" >&2)
        found="$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n1)"
    fi
    echo "$found"
}

# Configures, builds and installs one library; its output goes to a log, shown when it fails.
cmake_library() {
    local source="$1" build="$2"
    shift 2
    local cross=()
    if [ "$triplet" != "$(gcc -dumpmachine)" ]; then
        cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/$triplet.cmake")
    fi
    mkdir -p "$build"
    local log="$build.log"
    {
        cmake -S "$source" -B "$build" -Wno-dev "${cross[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
            -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
            -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
            cmake --build "$build" -j "$jobs" &&
            cmake --install "$build"
    } >"$log" 2>&1 || {
        tail -n 30 "$log" >&2
        echo "$(basename "$source"): the build failed for $triplet; the whole log is $log" >&2
        exit 1
    }
}

bullet="$(fetch_source bullet)"
recast="$(fetch_source recastnavigation)"
rm -rf "$prefix" "$deps/build/$triplet"
echo "Building Bullet and Recast/Detour for $triplet into $prefix"
cmake_library "$bullet" "$deps/build/$triplet/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DLIB_SUFFIX=
cmake_library "$recast" "$deps/build/$triplet/recast" -DCMAKE_INSTALL_LIBDIR=lib -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

# The name and layout recastnavigation's own later releases install, so the game's CMake asks
# for one module on every platform.
cat >"$prefix/lib/pkgconfig/recastnavigation.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: recastnavigation
Description: Recast and Detour navigation meshes (static, contraction off)
Version: 1.5.1
Libs: -L\${libdir} -lDetourCrowd -lDetour -lRecast
Cflags: -I\${includedir}/recastnavigation
PC

# Renaming the references inside the finished objects catches every call the compiler emitted,
# whatever the source spelled: sinf, std::sin on a float (which <cmath> sends to
# __builtin_sinf, out of a macro's reach) or the sincosf it made of a sine and a cosine of one
# angle (DetourCrowd has one). A forced include of macros would miss the std:: calls and would
# rename <cmath>'s own declarations.
objcopy="objcopy"
[ "$triplet" != "$(gcc -dumpmachine)" ] && objcopy="$triplet-objcopy"
for archive in "$prefix"/lib/*.a; do
    "$objcopy" --redefine-syms="$symbols" "$archive"
done
echo "$recipe" >"$stamp"
