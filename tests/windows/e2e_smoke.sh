#!/bin/bash
# End-to-end smoke test of the Windows program under wine, in an 80x30 tmux
# pane beside the native program: the first question, the set menu and the
# first table page for 3.14159, set 1, linear error must show the same rows
# in both; after Ctrl+C the Windows program must leave the cursor visible.
# Wine's terminal console cannot report held keys to the key-state query, so
# paging is covered by the headless tests only.
# Usage: e2e_smoke.sh WINDOWS_EXE NATIVE_EXE (wine's environment set up).
set -euo pipefail

windows_exe=$1
native_exe=$2
here=$(cd "$(dirname "$0")" && pwd)
firstpage=$(cat "$here/../ui/screens/firstpage.txt")
win=windows
nat=native
timeout_s=30
export LC_ALL=C.UTF-8  # box characters reach the pane as UTF-8 from both

# A tmux server of this run's own, without a status line, so the panes are
# exactly 80x30 and nothing else runs on it.
work=$(mktemp -d)
printf 'set -g status off\n' >"$work/tmux.conf"
socket=fractions-winsmoke-$$
tmux() { command tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }

cleanup() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "Windows end-to-end smoke test FAILED: $1"
  echo "--- Windows program:"; tmux capture-pane -p -t "$win" || true
  echo "--- native program:"; tmux capture-pane -p -t "$nat" || true
  exit 1
}

# Rows FIRST to LAST (0-based) of a pane.
rows() { tmux capture-pane -p -t "$1" | sed -n "$(($2 + 1)),$(($3 + 1))p"; }

# Waits until the pane shows the text (with "gone" as third word: until it no
# longer does), or fails after the time-out.
waitfor() {
  local deadline=$((SECONDS + timeout_s)) want=${3:-shown}
  for (( ; ; )); do
    if tmux capture-pane -p -t "$1" | grep -qF -- "$2"; then
      [ "$want" == shown ] && return
    else
      [ "$want" == gone ] && return
    fi
    [ $SECONDS -lt $deadline ] || fail "\"$2\" not $want in $1"
    sleep 0.2
  done
}

# Both programs show the same rows FIRST to LAST.
samerows() {
  [ "$(rows "$win" "$1" "$2")" == "$(rows "$nat" "$1" "$2")" ] ||
    fail "rows $1 to $2 differ ($3)"
}

answer() {
  tmux send-keys -t "$win" "$1" Enter
  tmux send-keys -t "$nat" "$1" Enter
}

# The pane outlives the Windows program, so that the cursor it leaves
# behind can be read; nothing after the program touches the terminal.
tmux new-session -d -s "$win" -x 80 -y 30 "wine $windows_exe; sleep 600"
tmux new-session -d -s "$nat" -x 80 -y 30 "$native_exe"

question1="What number you want to convert to fractions?"
waitfor "$win" "$question1"
waitfor "$nat" "$question1"
samerows 0 28 "first question"

answer 3.14159
question2="Choose a number set you want fractions to be made of"
waitfor "$win" "$question2"
waitfor "$nat" "$question2"
samerows 0 28 "set menu"

answer 1
waitfor "$win" "Choose error type"
waitfor "$nat" "Choose error type"
answer 0
notice="This table may be incomplete"
waitfor "$win" "Original number: 3.14159"
waitfor "$nat" "Original number: 3.14159"
waitfor "$win" "$notice" gone
waitfor "$nat" "$notice" gone
samerows 0 29 "first page"
[ "$(rows "$win" 0 29)" == "$firstpage" ] || fail "the first page is not the expected one"

[ "$(tmux display -p -t "$win" '#{cursor_flag}')" == 0 ] || fail "the cursor is not hidden"
tmux send-keys -t "$win" C-c
deadline=$((SECONDS + timeout_s))
until [ "$(tmux display -p -t "$win" '#{cursor_flag}')" == 1 ]; do
  [ $SECONDS -lt $deadline ] || fail "the cursor is still hidden after Ctrl+C"
  sleep 0.2
done

echo "Windows end-to-end smoke test passed"
