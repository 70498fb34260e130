#!/usr/bin/env bash
# Builds the libraries of lokator-liste, lokator-seite, lokator-karte and
# lokator-daten for 64-bit Windows: static, with Debian's MinGW-w64, from
# Debian's own source packages (and so with Debian's security fixes). None of
# them is packaged for MinGW but zlib, which comes from libz-mingw-w64-dev.
#
#   scripts/build-windows-deps.sh [FOLDER]     (default: build-windows/deps)
#
# FOLDER/prefix is what the Windows build uses (include/, lib/, lib/pkgconfig/).
# The sources come through an apt configuration of the script's own under
# FOLDER/apt (a sources.list with deb-src lines, its own lists and cache):
# nothing of the machine's apt is changed. FOLDER/prefix/versions.txt names
# what was built; while it matches this script a second run builds nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev make cmake pkg-config
folder="$(realpath -m "${1:-$root/build-windows/deps}")"
prefix="$folder/prefix"
host=x86_64-w64-mingw32
# The machine is shared with other builds.
jobs="$(( $(nproc) < 6 ? $(nproc) : 6 ))"
# Source package names in the order they depend on each other.
packages=(libpng1.6 expat libzip libcsv libxlsxwriter pixman cairo)
recipe="$(sha256sum "$0" | cut -c1-16)"
if [ -f "$prefix/versions.txt" ] && head -1 "$prefix/versions.txt" | grep -qx "recipe $recipe"; then
  echo "Windows libraries up to date in $prefix:"
  tail -n +2 "$prefix/versions.txt"
  exit 0
fi
start=$SECONDS
rm -rf "$folder/src" "$folder/build" "$prefix"
mkdir -p "$folder/apt/lists/partial" "$folder/apt/cache/archives/partial" "$folder/src" "$folder/build" \
  "$prefix/include" "$prefix/lib/pkgconfig"

# --- the sources, through a private apt ---
cat >"$folder/apt/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_private=(apt-get -q -o "Dir::Etc::sourcelist=$folder/apt/sources.list" -o Dir::Etc::sourceparts=-
  -o "Dir::State=$folder/apt" -o "Dir::State::Lists=$folder/apt/lists" -o "Dir::Cache=$folder/apt/cache"
  -o Dir::State::status=/var/lib/dpkg/status -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
"${apt_private[@]}" update >/dev/null
cd "$folder/src"
for package in "${packages[@]}"; do
  # pixman's Debian diff is missing on the mirror at times (404) while its
  # .dsc and original tarball are there; the diff holds only Debian's
  # packaging, so the tarball, checked against the .dsc, is enough.
  if ! "${apt_private[@]}" source --download-only "$package" >/dev/null 2>"$package.err"; then
    [ "$package" = pixman ] || { cat "$package.err" >&2; exit 1; }
  fi
done
versions=()
for package in "${packages[@]}"; do
  dsc="$(ls "${package}"_*.dsc)"
  version="$(sed -n 's/^Version: //p' "$dsc")"
  versions+=("$package $version")
  upstream="${version%-*}"
  upstream="${upstream#*:}"
  dir="$package-${upstream%+dfsg}"
  if [ "$package" = pixman ]; then
    sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | grep ' pixman_.*\.orig\.tar' | awk '{print $1 "  " $3}' | sha256sum -c --quiet
    tar xzf pixman_*.orig.tar.gz
    continue
  fi
  if [ "$package" != cairo ]; then
    dpkg-source -q -x "$dsc" "$dir" >>"$folder/src/unpack.log" 2>&1
    continue
  fi
  # cairo is built with the configure script and Makefile.in of its tarball:
  # this machine has no autoconf or automake, and Debian's patches to
  # configure.ac and Makefile.am (its symbol files, perf tools and
  # maintainer mode; none touches the code) would make make run them. So
  # those are left out and the others applied.
  dpkg-source -q --skip-patches -x "$dsc" "$dir" >>"$folder/src/unpack.log" 2>&1
  grep -v '^\s*#' "$dir/debian/patches/series" | while read -r patch _; do
    [ -n "$patch" ] || continue
    grep -qE '^\+\+\+ [^ ]*/(configure\.ac|Makefile\.am)' "$dir/debian/patches/$patch" && continue
    patch -s -p1 -d "$dir" <"$dir/debian/patches/$patch"
  done
done
echo "sources fetched and patched: $((SECONDS - start)) s"

# --- the builds ---
export CC="$host-gcc-posix" AR="$host-ar" RANLIB="$host-ranlib"
export CFLAGS="-O2" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=
cat >"$folder/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH $prefix /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
log_to() { # log file, command...: the command's output kept, shown if it fails
  local log="$1"
  shift
  "$@" >>"$log" 2>&1 || {
    tail -40 "$log" >&2
    echo "failed: $* (whole output in $log)" >&2
    exit 1
  }
}
cmake_build() { # source folder, build name, options...
  local source="$1" name="$2"
  shift 2
  local log="$folder/build/$name.log"
  log_to "$log" cmake -S "$source" -B "$folder/build/$name" -DCMAKE_TOOLCHAIN_FILE="$folder/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  log_to "$log" cmake --build "$folder/build/$name" -j"$jobs"
  log_to "$log" cmake --install "$folder/build/$name"
}
configure_build() { # source folder, build name, folder of it to make ("." for all), options...
  local source="$1" name="$2" part="$3"
  shift 3
  local log="$folder/build/$name.log"
  mkdir -p "$folder/build/$name"
  cd "$folder/build/$name"
  log_to "$log" "$source/configure" --host=$host --prefix="$prefix" --enable-static --disable-shared "$@"
  log_to "$log" make -C "$part" -j"$jobs"
  log_to "$log" make -C "$part" install
  # pixman keeps its pkg-config file beside the library folder, cairo in it.
  if grep -q '^install-pkgconfigDATA:' Makefile; then log_to "$log" make install-pkgconfigDATA; fi
  cd "$folder"
}

# zlib: Debian's MinGW build of it, copied in so that the prefix is whole.
cp "/usr/$host/include/zlib.h" "/usr/$host/include/zconf.h" "$prefix/include/"
cp "/usr/$host/lib/libz.a" "$prefix/lib/"
zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
versions=("libz-mingw-w64-dev $zlib_version" "${versions[@]}")
cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: ${zlib_version%%+*}
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF

step=$SECONDS
cmake_build "$folder/src"/libpng1.6-* libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
echo "libpng: $((SECONDS - step)) s"

step=$SECONDS
# Debian's fixes test "#if XML_GE == 1" (a switch of later expat releases,
# which Debian's build sets on the command line) and "#if XML_DTD", which
# expat's CMake header defines empty where its autotools header says 1.
expat="$(ls -d "$folder"/src/expat-*)/expat"
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine01 XML_DTD/' "$expat/expat_config.h.cmake"
CFLAGS="$CFLAGS -DXML_GE=1" cmake_build "$expat" expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_MSVC_STATIC_CRT=OFF
echo "expat: $((SECONDS - step)) s"

step=$SECONDS
# Deflate only (what the workbooks use): no bzip2, lzma or TLS library;
# encryption through Windows' own bcrypt.
cmake_build "$folder/src"/libzip-* libzip -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
echo "libzip: $((SECONDS - step)) s"

step=$SECONDS
# libcsv is a single file; its build system would only wrap libtool round it.
csv="$(ls -d "$folder"/src/libcsv-*)"
"$CC" $CFLAGS -c "$csv/libcsv.c" -o "$folder/build/libcsv.o"
"$AR" rcs "$prefix/lib/libcsv.a" "$folder/build/libcsv.o"
cp "$csv/csv.h" "$prefix/include/"
echo "libcsv: $((SECONDS - step)) s"

step=$SECONDS
# With its own temporary files (tmpfileplus: in %TMP%, removed as they are
# closed), not the C runtime's tmpfile(), which msvcrt makes in the root of
# the current drive, where a user without administrator rights may not
# write: every workbook would fail there.
cmake_build "$folder/src"/libxlsxwriter-* libxlsxwriter
echo "libxlsxwriter: $((SECONDS - step)) s"

step=$SECONDS
# Only the libraries (pixman/, src/): their tests and tools are not needed.
configure_build "$(ls -d "$folder"/src/pixman-*)" pixman pixman --disable-gtk --disable-libpng --disable-openmp
echo "pixman: $((SECONDS - step)) s"

step=$SECONDS
# Static, cairo has no DllMain to set up its locks: CAIRO_WIN32_STATIC_BUILD
# makes it set them up on first use instead. Its Windows surface and fonts
# stand in for FreeType and fontconfig.
CPPFLAGS="-DCAIRO_WIN32_STATIC_BUILD=1" \
  configure_build "$(ls -d "$folder"/src/cairo-*)" cairo src --enable-win32 --enable-win32-font --enable-png --enable-pdf \
  --disable-ft --disable-fc --disable-xlib --disable-xcb --disable-ps --disable-svg --disable-script \
  --disable-interpreter --disable-gobject --disable-trace --disable-full-testing --disable-test-surfaces
echo "cairo: $((SECONDS - step)) s"

# Every library here is static, so a program needs what each of them needs:
# the private parts of the pkg-config files become public ones. What cairo
# takes from Windows its file does not name, nor libssp (below). expat's header declares its
# functions imported from a DLL unless told it is linked static.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
  sed -i -e '/^Requires.private:/{s/^Requires.private:/Requires:/;}' -e '/^Libs.private:/{s/^Libs.private:/Libs:/;}' "$pc"
  awk '/^(Requires|Libs):/ { key = $1; sub(/^[^:]*:/, ""); merged[key] = merged[key] " " $0; next }
       { print }
       END { for (key in merged) print key merged[key] }' "$pc" >"$pc.new"
  mv "$pc.new" "$pc"
done
# cairo's configure turns on _FORTIFY_SOURCE, whose checks MinGW keeps in libssp.
sed -i '/^Libs:/s/$/ -lgdi32 -lmsimg32 -luser32 -lssp/' "$prefix/lib/pkgconfig/cairo.pc"
sed -i '/^Cflags:/s/$/ -DXML_STATIC/' "$prefix/lib/pkgconfig/expat.pc"

# The programs carry the libraries inside them, so the download carries
# their licences: Debian's copyright file of each source package.
mkdir -p "$prefix/share/licences"
cp "/usr/share/doc/libz-mingw-w64-dev/copyright" "$prefix/share/licences/zlib.txt"
for package in "${packages[@]}"; do
  cp "$(ls -d "$folder/src/$package"-*/)debian/copyright" "$prefix/share/licences/$package.txt" 2>/dev/null ||
    cp "$folder/src/$package"-*/COPYING "$prefix/share/licences/$package.txt"
done

{
  echo "recipe $recipe"
  printf '%s\n' "${versions[@]}"
} >"$prefix/versions.txt"
echo "Windows libraries built in $((SECONDS - start)) s into $prefix:"
tail -n +2 "$prefix/versions.txt"
