#!/bin/bash
# The ARM64 program under qemu beside the native one: the first page of the
# table for a few targets, both measures, in 80x30 tmux panes must be the
# same screen, and the listed rows of more targets the same bytes.
# Usage: e2e.sh ARM64_PROGRAM NATIVE_PROGRAM
set -euo pipefail

arm=$1
native=$2
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket=fractions-arm64-$$
printf 'set -g status off\nset -g default-terminal screen\n' >"$work/tmux.conf"
t() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  t kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits until the pane no longer shows the notice and holds its status line.
settled() {
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    t capture-pane -p -t "$1" >"$work/$1"
    if grep -q "Original number" "$work/$1" && ! grep -q "This table may be incomplete" "$work/$1"; then
      return 0
    fi
    sleep 0.2
  done
  fail "$1: the first page never settled"
  cat "$work/$1"
  return 1
}

pages=("3.14159 1 1" "1.4983070768766815 6 1" "0.3 1 1" "-2.5 3 1" "123456.789 4 0" "1e-300 2 1")
n=0
for answers in "${pages[@]}"; do
  n=$((n + 1))
  t new-session -d -s "arm$n" -x 80 -y 30 "${qemu[*]} '$arm' $answers; sleep 600"
  t new-session -d -s "nat$n" -x 80 -y 30 "'$native' $answers; sleep 600"
  if settled "arm$n" && settled "nat$n"; then
    cmp -s "$work/arm$n" "$work/nat$n" || { fail "first page of $answers differs"; diff "$work/nat$n" "$work/arm$n" || true; }
  fi
  t kill-session -t "arm$n"
  t kill-session -t "nat$n"
done

rows=(
  "--rows 300 3.141592653589793 1 1" "--rows 300 2.718281828459045 1 0"
  "--rows all 1.4983070768766815 5 1" "--rows all 0.7071067811865476 4 0"
  "--rows 200 4.5033582849609494e-202 1 1" "--rows 200 1e300 1 1"
  "--rows all 0.1 1 1" "--rows 100 -1e-13 2 0" "--rows 200 123456.789 1 1"
  "--rows all 1.4983070768766815 2.3.7 1" "--rows all 0.3 3.5.7 0" "--rows 40 1.0594630943592953 19-limit 1"
)
for arguments in "${rows[@]}"; do
  # shellcheck disable=SC2086
  "${qemu[@]}" "$arm" --format csv $arguments >"$work/arm.csv"
  # shellcheck disable=SC2086
  "$native" --format csv $arguments >"$work/nat.csv"
  cmp -s "$work/arm.csv" "$work/nat.csv" || fail "rows of $arguments differ"
done

if [ "$failures" -eq 0 ]; then
  echo "ARM64 end-to-end: the same screens and rows as the native program"
  exit 0
fi
echo "ARM64 end-to-end: $failures failed"
exit 1
