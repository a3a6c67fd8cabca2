#!/bin/sh
# Runs the C-interface tests (tests/c99) against the engine compiled by clang
# under AddressSanitizer and UndefinedBehaviorSanitizer with its enumeration
# and bool checks (-fsanitize=enum,bool), which gcc does not have: a host may
# pass any int where the interface takes an enumeration.  The engine objects
# are linked into each test program statically.  Skipped without clang.
# usage: check-clang-sanitizers.sh [BUILD-DIR]   (default build/clang-sanitize)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/clang-sanitize}
jobs=${ZORVY_JOBS:-$(nproc)}
command -v clang >/dev/null && command -v clang++ >/dev/null || { echo "clang sanitizers: no clang, skipped"; exit 0; }

sanitize="-fsanitize=address,undefined,enum,bool -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVY_BUILD_TESTS=OFF -DZORVY_BUILD_HOST=OFF -DZORVY_INSTALL=OFF \
  "-DCMAKE_CXX_FLAGS=$sanitize -fconstexpr-steps=100000000" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" -j "$jobs" --target zorvy_objects >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }

objects=$(find "$dir/CMakeFiles/zorvy_objects.dir" -name '*.o' | sort)
status=0
for test in "$root"/tests/c99/*.c; do
  name=$(basename "$test" .c)
  # shellcheck disable=SC2086
  clang -std=c99 -pedantic-errors -Wall -Werror $sanitize -DZORVY_NUMBER_TYPE_FLOAT64=1 -I"$root/include" \
    -I"$root/tests/c99" -c "$test" -o "$dir/$name.o"
  # shellcheck disable=SC2086
  clang++ $sanitize "$dir/$name.o" $objects -lm -o "$dir/$name"
  if "$dir/$name" >"$dir/$name.log" 2>&1; then
    echo "clang sanitizers: $name ok"
  else
    echo "clang sanitizers: $name FAILED" >&2
    cat "$dir/$name.log" >&2
    status=1
  fi
done
exit $status
