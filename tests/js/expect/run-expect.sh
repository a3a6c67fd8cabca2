#!/bin/sh
# Runs a script in the host and compares its exit status, standard output and standard error
# with the script's header lines "// status: N", "// stdout: TEXT" and "// stderr: TEXT" (one
# line of output each, in order; a stream without such lines must stay empty).  Header lines
# "// also: FILE" name further scripts, relative to the script's folder, that the host gets
# after it in the same run.  ZORVY_TEST_EMULATOR, when set, is the command that runs the host
# (Wine for a Windows build); ZORVY_TEST_CRLF=1 accepts CR LF line ends, as text-mode output
# on Windows has them.
# usage: run-expect.sh HOST SCRIPT
host=$1
script=$2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT

expected_status=$(sed -n 's|^// status: ||p' "$script")
sed -n 's|^// stdout: \{0,1\}||p' "$script" >"$dir/stdout.expected"
sed -n 's|^// stderr: \{0,1\}||p' "$script" >"$dir/stderr.expected"

set -- "$script"
for also in $(sed -n 's|^// also: ||p' "$script"); do
  set -- "$@" "$(dirname "$script")/$also"
done

# shellcheck disable=SC2086
$ZORVY_TEST_EMULATOR "$host" "$@" >"$dir/stdout" 2>"$dir/stderr"
status=$?
if [ "$ZORVY_TEST_CRLF" = 1 ]; then
  for stream in stdout stderr; do
    sed 's/\r$//' "$dir/$stream" >"$dir/$stream.lf" && mv "$dir/$stream.lf" "$dir/$stream"
  done
fi

failed=0
if [ "$status" != "${expected_status:-0}" ]; then
  echo "exit status $status, expected ${expected_status:-0}"
  failed=1
fi
for stream in stdout stderr; do
  if ! diff -u "$dir/$stream.expected" "$dir/$stream" >"$dir/$stream.diff"; then
    echo "$stream differs:"
    cat "$dir/$stream.diff"
    failed=1
  fi
done
[ $failed = 0 ] && echo "passed: $script"
exit $failed
