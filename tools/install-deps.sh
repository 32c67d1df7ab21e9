#!/usr/bin/env bash
# Installs the build and test dependencies that this machine lacks.
set -euo pipefail
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# vdlx stream render writes its page pictures as PNG files.
[ -f /usr/include/png.h ] || need+=(libpng-dev)
# TrueType fonts: FreeType reads them for the engine stand-in and the page
# renderer; the Liberation and DejaVu families are the fonts it finds by name.
[ -f /usr/include/freetype2/ft2build.h ] || need+=(libfreetype-dev)
[ -d /usr/share/fonts/truetype/liberation2 ] || need+=(fonts-liberation2)
[ -d /usr/share/fonts/truetype/dejavu ] || need+=(fonts-dejavu-core)
# The instruction counts of docs/speed.md (tools/count-instructions.sh), which a
# test runs on a small print.
command -v valgrind >/dev/null 2>&1 || need+=(valgrind)
# The resource libraries are compiled from their scripts with windres, on Linux too.
command -v x86_64-w64-mingw32-windres >/dev/null 2>&1 || need+=(binutils-mingw-w64-x86-64)
# The fuzzers (make fuzz) need clang and its runtime libraries (libFuzzer and
# the sanitizers; see below); make test does not.
if [ "${1:-}" = "--fuzz" ]; then
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
fi
# The benchmarks (make bench) compare the model compiler with CUPS's PPD
# reader on PPDs of the openprinting-ppds package, and printing with
# Ghostscript's PCL XL output on photographs made with ImageMagick's convert.
if [ "${1:-}" = "--bench" ]; then
  [ -f /usr/include/cups/ppd.h ] || need+=(libcups2-dev)
  [ -x /usr/lib/cups/driver/openprinting-ppds ] || need+=(openprinting-ppds)
  command -v gs >/dev/null 2>&1 || need+=(ghostscript)
  [ -x /usr/bin/convert ] || need+=(imagemagick)
fi
# The pictures the README prints are made with ImageMagick's convert.
if [ "${1:-}" = "--pictures" ]; then
  command -v convert >/dev/null 2>&1 || need+=(imagemagick)
fi
# The Windows build (make windows) needs the mingw-w64 cross compiler and its
# binutils; its tests (make test-windows) GoogleTest's sources to build with it
# and wine64 to run them; the printing-preferences tests and make screenshots a
# virtual X display (Xvfb), real input on it (xdotool) and pictures of it
# (ImageMagick's import and convert).
if [ "${1:-}" = "--windows" ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64-posix)
  command -v x86_64-w64-mingw32-windres >/dev/null 2>&1 || need+=(binutils-mingw-w64-x86-64)
  [ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
  { command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ]; } || need+=(wine64)
  command -v wine >/dev/null 2>&1 || need+=(wine)
  command -v Xvfb >/dev/null 2>&1 || need+=(xvfb)
  command -v xdotool >/dev/null 2>&1 || need+=(xdotool)
  command -v import >/dev/null 2>&1 || need+=(imagemagick)
fi
apt_install() {
  [ $# -gt 0 ] || return 0
  echo "installing: $*"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$@"
}
apt_install "${need[@]}"
# The runtime libraries of the clang now installed, which only recommends
# them: libFuzzer's archive in its resource folder (named by the target
# architecture from clang 15 on), in the package of clang's major version.
if [ "${1:-}" = "--fuzz" ]; then
  resources="$(clang++ -print-resource-dir)"
  if [ ! -f "$resources/lib/linux/libclang_rt.fuzzer-x86_64.a" ] &&
     [ ! -f "$resources/lib/x86_64-pc-linux-gnu/libclang_rt.fuzzer.a" ]; then
    apt_install "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  fi
fi
