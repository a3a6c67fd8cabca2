#!/bin/sh
# Checks that a deliverable depends only on the C runtime and its maths library
# and exports only the engine's own prefixed names.
# usage: check-library.sh elf LIB.so | check-library.sh pe OBJDUMP LIB.dll
set -e
kind=$1
names='^(zmem|lit|ecma|parser|lexer|re|vm|opfunc|cbc|zorvy|zorvyx)_'
fail() { echo "check-library: $*" >&2; exit 1; }
case $kind in
elf)
  lib=$2
  needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
  for n in $needed; do
    case $n in libc.so.6|libm.so.6|libgcc_s.so.1) ;; *) fail "$lib needs $n" ;; esac
  done
  case $needed in *libc.so.6*) ;; *) fail "$lib does not link libc ($needed)" ;; esac
  bad=$(nm -D --defined-only "$lib" | awk 'NF == 3 { print $3 }' | grep -Ev "$names" || true)
  [ -z "$bad" ] || fail "$lib exports foreign names: $bad"
  count=$(nm -D --defined-only "$lib" | awk 'NF == 3' | wc -l)
  echo "$lib: needs $needed; exports $count names"
  ;;
pe)
  objdump_tool=$2; lib=$3
  dlls=$("$objdump_tool" -p "$lib" | sed -n 's/.*DLL Name: *//p' | sort -u | tr '\n' ' ')
  for d in $dlls; do
    case $d in KERNEL32.dll|msvcrt.dll) ;; *) fail "$lib imports $d" ;; esac
  done
  echo "$lib: imports $dlls"
  ;;
*) fail "unknown kind $kind" ;;
esac
