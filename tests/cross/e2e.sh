#!/bin/bash
# The program built for another processor, under qemu, beside the native
# one: the first page of the table for a few targets, both measures, in
# 80x30 tmux panes must be the same screen, and the listed rows of more
# targets the same bytes.
# Usage: e2e.sh NAME PROGRAM NATIVE_PROGRAM QEMU_COMMAND...
set -u

name=$1
program=$2
native=$3
shift 3
qemu=("$@")
here=$(cd "$(dirname "$0")" && pwd)
run=cross-$name
. "$here/../tmuxfixture.sh"
# The server stays up between the pairs of sessions: one starting while the
# last pair's server shuts down would find it gone.
printf 'set -g status off\nset -g default-terminal screen\nset -s exit-empty off\n' >"$work/tmux.conf"

# The pane, kept in a file of its name, holds its status line and no longer
# the notice.
pagesettled() {
  t capture-pane -p -t "$1" >"$work/$1" && grep -q "Original number" "$work/$1" &&
    ! grep -q "This table may be incomplete" "$work/$1"
}

settled() { within 60 pagesettled "$1" || { fail "$1: the first page never settled"; cat "$work/$1"; return 1; }; }

pages=("3.14159 1 1" "1.4983070768766815 6 1" "0.3 1 1" "-2.5 3 1" "123456.789 4 0" "1e-300 2 1")
n=0
for answers in "${pages[@]}"; do
  n=$((n + 1))
  t new-session -d -s "cross$n" -x 80 -y 30 "${qemu[*]} '$program' $answers; sleep 600"
  t new-session -d -s "nat$n" -x 80 -y 30 "'$native' $answers; sleep 600"
  if settled "cross$n" && settled "nat$n"; then
    cmp -s "$work/cross$n" "$work/nat$n" || { fail "first page of $answers differs"; diff "$work/nat$n" "$work/cross$n" || true; }
  fi
  t kill-session -t "cross$n"
  t kill-session -t "nat$n"
done

rows=(
  "--rows 300 3.141592653589793 1 1" "--rows 300 2.718281828459045 1 0"
  "--rows all 1.4983070768766815 5 1" "--rows all 0.7071067811865476 4 0"
  "--rows 200 4.5033582849609494e-202 1 1" "--rows 200 1e300 1 1"
  "--rows all 0.1 1 1" "--rows 100 -1e-13 2 0" "--rows 200 123456.789 1 1"
  # numbers as people write them, each read to the same double everywhere
  "--rows 100 e^pi 1 1" "--rows 60 (1+sqrt(5))/2 1 0" "--rows all 1\\13<3> 6 1" "--rows 40 701.955c 3 1"
  # prime subgroups and limits
  "--rows all 1.4983070768766815 2.3.7 1" "--rows all 0.3 3.5.7 0" "--rows 40 1.0594630943592953 19-limit 1"
  # scales: an equal division, and a file from the source folder
  "--edo 31 --within 1 4 1" "--scale $here/../cli/scales/bohlenpierce.scl --rows 40 6 1"
)
for arguments in "${rows[@]}"; do
  # shellcheck disable=SC2086
  "${qemu[@]}" "$program" --format csv $arguments >"$work/cross.csv"
  # shellcheck disable=SC2086
  "$native" --format csv $arguments >"$work/nat.csv"
  cmp -s "$work/cross.csv" "$work/nat.csv" || fail "rows of $arguments differ"
done

if [ "$failures" -eq 0 ]; then
  echo "$name end-to-end: the same ${#pages[@]} screens and ${#rows[@]} listings of rows as the native program"
  exit 0
fi
echo "$name end-to-end: $failures failed"
exit 1
