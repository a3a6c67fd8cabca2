#!/bin/sh
# Configures and builds one configuration into build/<name>.
# usage: build-config.sh NAME   (64-d 64-f 32-d 32-f win64-d win64-f win32-d win32-f asan)
set -e
name=$1
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build/$name
mkdir -p "$root/build"
jobs=${ZORVY_JOBS:-$(nproc)}
case $name in
  64-d|64-f) args="-DZORVY_TARGET_ARCH=x86-64 -DZORVY_NUMBER=${name#64-}" ;;
  32-d|32-f) args="-DZORVY_TARGET_ARCH=x86 -DZORVY_NUMBER=${name#32-}" ;;
  win64-d|win64-f) args="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchain-mingw64.cmake -DZORVY_NUMBER=${name#win64-}" ;;
  win32-d|win32-f) args="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchain-mingw32.cmake -DZORVY_NUMBER=${name#win32-}" ;;
  asan) args="-DZORVY_TARGET_ARCH=x86-64 -DZORVY_NUMBER=d -DZORVY_SANITIZE=ON" ; bt=RelWithDebInfo ;;
  *) echo "unknown configuration $name" >&2; exit 2 ;;
esac
# shellcheck disable=SC2086
cmake -S "$root" -B "$dir" $args -DCMAKE_BUILD_TYPE=${bt:-Release} >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs"
