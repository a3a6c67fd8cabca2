#!/bin/sh
# Writes the DLL export list: every defined global name of the engine's prefixes.
# usage: gen-def.sh NM ARCH LIBNAME OUTPUT OBJECT...
nm_tool=$1; arch=$2; lib=$3; out=$4; shift 4
prefix=''
[ "$arch" = x86 ] && prefix='_'
{
  echo "LIBRARY $lib.dll"
  echo "EXPORTS"
  "$nm_tool" -g --defined-only "$@" |
    awk -v p="$prefix" 'NF == 3 { n = $3; if (p != "" && substr(n, 1, 1) == p) n = substr(n, 2);
      if (n ~ /^(zmem|lit|ecma|parser|lexer|re|vm|opfunc|cbc|zorvy|zorvyx)_/) {
        if ($2 ~ /^[BDRbdr]$/) print n " DATA"; else print n } }' | sort -u
} > "$out.tmp" && mv "$out.tmp" "$out"
