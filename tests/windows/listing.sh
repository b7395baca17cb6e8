#!/bin/bash
# The listing of the Windows program under wine beside the native one: with
# the output a file or a pipe (no console), the same bytes in every format,
# the answers given as arguments or piped in, for a number or a scale; a
# rejected answer, a missing scale and a bad option with their statuses and
# messages; a reader that goes away ends the listing at once and silently.
# Usage: listing.sh WINDOWS_EXE NATIVE_EXE (wine's environment set up), from
# the source folder, where the scales are found.
set -euo pipefail

windows_exe=$1
native_exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "Windows listing test FAILED: $1"
  exit 1
}

# Both programs with the same arguments and input: the same output, the same
# standard error, the same status.
same() {
  local input=$1
  shift
  local wstatus=0 nstatus=0
  printf '%s' "$input" | wine "$windows_exe" "$@" >"$work/wout" 2>"$work/werr" || wstatus=$?
  printf '%s' "$input" | "$native_exe" "$@" >"$work/nout" 2>"$work/nerr" || nstatus=$?
  cmp -s "$work/wout" "$work/nout" || fail "standard output differs for [$*] <<< '$input'"
  cmp -s "$work/werr" "$work/nerr" || fail "standard error differs for [$*]: $(cat "$work/werr")"
  [ "$wstatus" == "$nstatus" ] || fail "status $wstatus, native $nstatus for [$*]"
}

for format in text csv json; do
  same "" --format "$format" 3.14159 1 0
  same "" --format "$format" --scale tests/cli/scales/meantone.scl --within 1 4 1
  same "" --format "$format" --rows 40 1.4983070768766815 3 1
  same "" --format "$format" --rows all -1e300 1 0
  same "" --format "$format" --rows all 123456.789 1 0
done
same "3.14159 1 0" --rows 60
same "1 0" 3.14159
same $'3.14159\r\n1\r\n0\r\n' --format json
same "" 1.5 7
# Numbers as people write them read to the same double, and are refused alike.
same "" --format csv --rows 60 'e^pi' 1 1
same "" --format csv --rows all '1\13<3>' 6 1
same "" --format csv --rows 40 '(1+sqrt(5))/2' 1 0
same "" 'sqrt(-2)' 1 0
same "4 1" --edo 31 --within 1 --format scl
same "" --scale tests/cli/scales/nosuch.scl 4 1
# Prime subgroups and limits, and a set that is none.
same "" 1.5 2.3.37
same "" --format csv --rows all 1.4983070768766815 2.3.7 1
same "" --format csv --rows 40 1.0594630943592953 19-limit 1
same "1.5 2x 0" --format csv
same "" --rows x
same "" --help
[ -s "$work/wout" ] || fail "no help"

begin=$SECONDS
wine "$windows_exe" --rows all 1e-9 1 0 2>"$work/werr" | head -1 >"$work/wout"
[ $((SECONDS - begin)) -le 5 ] || fail "the listing did not end when its reader went away"
[ -s "$work/werr" ] && fail "a message when the reader went away: $(cat "$work/werr")"
[ "$(cat "$work/wout")" == "$("$native_exe" 3.14159 1 0 | head -1)" ] || fail "not the header line"

echo "Windows listing test passed"
