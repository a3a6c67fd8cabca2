#!/bin/sh
# Builds the example host of examples/embed against one configuration the
# ways a host takes the engine: a plain compiler line and pkg-config against a
# fresh install prefix, find_package from that prefix, and add_subdirectory
# of the source tree; the Linux builds of it run and must print the expected
# lines.  Everything goes to BUILD/embed-check.
# usage: check-embedding.sh BUILD-DIR   (a configured and built configuration)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
jobs=${ZORVY_JOBS:-$(nproc)}
work=$build/embed-check
prefix=$work/prefix
example=$root/examples/embed

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The configuration, from the name of its pkg-config file (zorvylite-64-d,
# zorvylite-win32-f, ...), and the flags of the build.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
package=$(basename "$prefix"/lib/pkgconfig/zorvylite-*.pc .pc)
config=${package#zorvylite-}
bits=${config#win}
bits=${bits%-*}
number=${config##*-}
[ "$bits" = 64 ] && target_arch=x86-64 || target_arch=x86
[ "$number" = d ] && float64=1 || float64=0
toolchain=$(cache CMAKE_TOOLCHAIN_FILE)
cc_tool=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCCompiler.cmake | head -n 1)
flags=""
[ "$target_arch" = x86 ] && [ -z "$toolchain" ] && flags="-m32"
[ "$(cache ZORVY_SANITIZE)" = ON ] && flags="$flags -fsanitize=address,undefined"
if [ -n "$toolchain" ]; then
  library=Zorvylite-$bits-$number
  run=false # built only: running a DLL host needs Windows or its emulation
else
  library=zorvylite-$bits-$number
  run=true
fi

check() { # check LABEL PROGRAM: what the example prints, its error report and exit status 1
  if ! $run; then
    [ -f "$2" ] || [ -f "$2.exe" ] || { echo "embedding ($1): no program built" >&2; exit 1; }
    echo "embedding ($1): built"
    return
  fi
  set +e
  out=$("$2" 2>"$work/stderr")
  status=$?
  set -e
  err=$(cat "$work/stderr")
  if [ $status != 1 ] || [ "$out" != "2 + 3 = 5" ] || [ "$err" != "Uncaught TypeError: add takes two numbers" ]; then
    echo "embedding ($1): exit status $status, output and error output:" >&2
    echo "$out" >&2
    echo "$err" >&2
    exit 1
  fi
  echo "embedding ($1): ok"
}

# A DLL is found next to the program or on the path, so the rpath only matters on Linux.
# shellcheck disable=SC2086
"$cc_tool" $flags -std=c99 -Wall -Werror -DZORVY_NUMBER_TYPE_FLOAT64=$float64 -I"$prefix/include" \
  "$example/embed-host.c" -L"$prefix/lib" -l$library -Wl,-rpath,"$prefix/lib" -o "$work/plain-host"
check "plain" "$work/plain-host"

if command -v pkg-config >/dev/null; then
  # shellcheck disable=SC2046,SC2086
  "$cc_tool" $flags -std=c99 -Wall -Werror "$example/embed-host.c" \
    $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs $package) \
    -Wl,-rpath,"$prefix/lib" -o "$work/pkg-config-host"
  check "pkg-config" "$work/pkg-config-host"
fi

consumer() { # consumer NAME CMAKE-ARGS...: configure and build examples/embed in WORK/NAME
  dir=$work/$1
  shift
  cmake -S "$example" -B "$dir" -DCMAKE_C_FLAGS="$flags" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "$@" \
    >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
  cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
}

consumer find-package -DCMAKE_PREFIX_PATH="$prefix" -DZorvylite_NUMBER="$number"
check "find_package" "$work/find-package/embed-host"

consumer add-subdirectory -DZORVY_SOURCE_DIR="$root" -DZORVY_NUMBER="$number" \
  -DZORVY_TARGET_ARCH="$target_arch" -DZORVY_SANITIZE="$(cache ZORVY_SANITIZE)"
check "add_subdirectory" "$work/add-subdirectory/embed-host"
