#!/bin/sh
# Builds every deliverable and runs every test: the four Linux configurations,
# the x86-64 d configuration again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the four Windows DLLs under Wine (every run
# in UTC, the date tests again in two other zones); then the C-interface tests
# under clang's sanitizers, and the example host of examples/embed built
# against every configuration from a fresh install prefix.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages="cmake make g++ g++-multilib g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest binutils clang pkgconf wine wine64 wine32:i386"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    # wine32 (for the 32-bit DLLs) comes from the i386 architecture.
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "missing Debian packages:$missing (run: sudo apt-get install$missing)" >&2
    exit 1
  fi
fi

jobs=${ZORVY_JOBS:-$(nproc)}
status=0
for c in 64-d 64-f 32-d 32-f asan win64-d win64-f win32-d win32-f; do
  echo "=== build $c"
  ZORVY_JOBS=$jobs tools/build-config.sh "$c"
done

tools/check-library.sh pe x86_64-w64-mingw32-objdump build/win64-d/Zorvylite-64-d.dll
tools/check-library.sh pe x86_64-w64-mingw32-objdump build/win64-f/Zorvylite-64-f.dll
tools/check-library.sh pe i686-w64-mingw32-objdump build/win32-d/Zorvylite-32-d.dll
tools/check-library.sh pe i686-w64-mingw32-objdump build/win32-f/Zorvylite-32-f.dll

# One Wine prefix for all four DLLs, made once per run, and one wine server
# kept alive while the tests start thousands of Windows processes.
export WINEPREFIX="$root/build/wine-prefix" WINEDEBUG=-all
start=$(date +%s)
wineboot -i >/dev/null 2>&1 && wineserver -w
echo "Wine prefix ready in $(($(date +%s) - start)) s"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first processes of a new prefix, started many at once, can hang for good:
# one process first, on its own.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || echo "Wine warm-up did not finish"

for c in 64-d 64-f 32-d 32-f asan win64-d win64-f win32-d win32-f; do
  echo "=== test $c"
  start=$(date +%s)
  # Should a Wine process still never end, the test is stopped early and run
  # again, up to three times.
  case $c in
    win*) limits="--timeout 90 --repeat until-pass:3" ;;
    *) limits="--timeout 300" ;;
  esac
  # shellcheck disable=SC2086
  (cd "build/$c" && TZ=UTC ctest -j "$jobs" --output-on-failure $limits) || status=1
  for zone in IST-5:30 PST8PDT; do
    echo "=== date tests of $c in $zone"
    # shellcheck disable=SC2086
    (cd "build/$c" && TZ=$zone ctest -j "$jobs" --output-on-failure $limits -R date) || status=1
  done
  echo "=== $c tested in $(($(date +%s) - start)) s"
done

# The C-interface tests under clang's sanitizers, which also check enumeration and bool loads.
echo "=== clang sanitizers"
ZORVY_JOBS=$jobs tools/check-clang-sanitizers.sh || status=1

# The example host, built the ways a host takes the engine from a fresh install prefix.
for c in 64-d 64-f 32-d 32-f asan win64-d win64-f win32-d win32-f; do
  echo "=== embedding $c"
  ZORVY_JOBS=$jobs tools/check-embedding.sh "build/$c" || status=1
done

[ $status = 0 ] && echo "all configurations passed" || echo "FAILED" >&2
exit $status
