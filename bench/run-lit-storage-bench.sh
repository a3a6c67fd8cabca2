#!/bin/sh
# Builds the literal storage benchmark against a built library and runs it.
# usage: run-lit-storage-bench.sh [BUILD_DIR] [count] [walk-sample]   (BUILD_DIR defaults to build/64-d)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/64-d}
shift || true
lib=$(ls "$build"/libzorvylite-64-*.so | head -n 1)
name=$(basename "$lib" .so)
case $name in
  *-d) float64=1 ;;
  *) float64=0 ;;
esac
out=$build/lit-storage-bench
inc=""
for d in include zorvy-core zorvy-core/context zorvy-core/zmem zorvy-core/lit zorvy-core/ecma/base zorvy-core/parser/js zorvy-core/api; do
  inc="$inc -I$root/$d"
done
# shellcheck disable=SC2086
g++ -std=c++20 -O2 -fno-exceptions -fno-rtti -DZORVY_NUMBER_TYPE_FLOAT64=$float64 $inc \
  "$root/bench/lit-storage-bench.cpp" -L"$build" -l"${name#lib}" -Wl,-rpath,"$build" -o "$out"
"$out" "$@"
