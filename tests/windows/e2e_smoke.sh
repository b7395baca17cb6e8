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
session=fractions-winsmoke-$$
win=$session-win
nat=$session-nat
timeout_s=30

cleanup() {
  tmux kill-session -t "$win" 2>/dev/null || true
  tmux kill-session -t "$nat" 2>/dev/null || true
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

# Waits until the pane shows the text, or fails after the time-out.
waitfor() {
  local deadline=$((SECONDS + timeout_s))
  until tmux capture-pane -p -t "$1" | grep -qF -- "$2"; do
    [ $SECONDS -lt $deadline ] || fail "\"$2\" not shown in $1"
    sleep 0.2
  done
}

# Waits until the pane no longer shows the text.
waitgone() {
  local deadline=$((SECONDS + timeout_s))
  while tmux capture-pane -p -t "$1" | grep -qF -- "$2"; do
    [ $SECONDS -lt $deadline ] || fail "\"$2\" still shown in $1"
    sleep 0.2
  done
}

# Both programs show the same rows FIRST to LAST.
samerows() {
  [ "$(rows "$win" "$1" "$2")" == "$(rows "$nat" "$1" "$2")" ] ||
    fail "rows $1 to $2 differ ($3)"
}

# The whole first page, as tmux shows it (trailing blanks cut).
firstpage=$(cat <<'PAGE'
┌──────────────────────────────────┬───────────────────┬───────────────────┐
│fraction                          │number             │error              │
├──────────────────────────────────┼───────────────────┼───────────────────┤
│0÷0                               │Error              │Error              │
│1÷1                               │1                  │-2.14159           │
│2÷1                               │2                  │-1.14159           │
│3÷1                               │3                  │-0.1415899999999999│
│13÷4                              │3.25               │0.1084100000000001 │
│16÷5                              │3.2                │0.0584100000000001 │
│19÷6                              │3.166666666666666  │0.0250766666666668 │
│22÷7                              │3.142857142857143  │0.001267142857143  │
│179÷57                            │3.140350877192982  │-0.0012391228070174│
│201÷64                            │3.140625           │-0.0009649999999999│
│223÷71                            │3.140845070422535  │-0.0007449295774647│
│245÷78                            │3.141025641025641  │-0.0005643589743589│
│267÷85                            │3.141176470588235  │-0.0004135294117646│
│289÷92                            │3.141304347826087  │-0.0002856521739129│
│311÷99                            │3.141414141414141  │-0.0001758585858585│
│333÷106                           │3.141509433962264  │-0.0000805660377357│
│355÷113                           │3.141592920353982  │0.0000029203539824 │
│4948÷1575                         │3.141587301587302  │-0.0000026984126983│
│5303÷1688                         │3.141587677725119  │-0.0000023222748814│
│5658÷1801                         │3.141588006662965  │-0.0000019933370349│
│6013÷1914                         │3.141588296760711  │-0.0000017032392893│
│6368÷2027                         │3.14158855451406   │-0.0000014454859397│
│6723÷2140                         │3.141588785046729  │-0.0000012149532709│
│7078÷2253                         │3.141588992454505  │-0.0000010075454948│
│7433÷2366                         │3.141589180050718  │-0.0000008199492814│
└──────────────────────────────────┴───────────────────┴───────────────────┘
Original number: 3.14159, all integers, linear error
PAGE
)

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
waitgone "$win" "$notice"
waitgone "$nat" "$notice"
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
