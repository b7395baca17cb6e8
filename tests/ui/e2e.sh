#!/bin/sh
# The real program as a user runs it: in tmux at 80x30, answers typed with
# send-keys, the screen read back with capture-pane. Exit 77 skips (no tmux).
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
run=e2e
. "$here/../tmuxfixture.sh"

# Without a terminal and without answers: one line on standard error, exit
# status 1, no output.
"$program" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "no terminal: exit status $status, expected 1"
[ -s "$work/out" ] && fail "no terminal: something was written to standard output"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "no terminal: expected one line on standard error"

command -v tmux >/dev/null 2>&1 || { echo "tmux not found: end-to-end runs skipped"; exit 77; }
printf 'set -g status off\nset -g default-terminal screen\n' >"$work/tmux.conf"

now() { date +%s%N; }

# Polls the pane until line $2 (from 1) equals $3, for at most $4 seconds.
waitline() {
    deadline=$(($(date +%s) + $4))
    while [ "$(date +%s)" -le "$deadline" ]; do
        [ "$(t capture-pane -p -t "$1" | sed -n "$2p")" = "$3" ] && return 0
        sleep 0.05
    done
    fail "$1: line $2 never became '$3'"
    t capture-pane -p -t "$1"
    return 1
}


samescreen() {
    t capture-pane -p -t "$1" >"$work/shown"
    diff -u "$2" "$work/shown" >"$work/diff" || { fail "$1: screen differs from $(basename "$2")"; cat "$work/diff"; }
}

start() {
    t new-session -d -s "$1" -x 80 -y 30 "$2"
    waitline "$1" 29 "What number you want to convert to fractions?" 20
}

# Output on a terminal, but no controlling terminal to read the keys from:
# one line saying so, exit status 2.
if command -v setsid >/dev/null 2>&1; then
    t new-session -d -s nokeys -x 80 -y 30 "setsid '$program' </dev/null 2>'$work/nokeyserr'; echo \$? >'$work/nokeysstatus'; sleep 60"
    if waitfile "$work/nokeysstatus" 10; then
        [ "$(cat "$work/nokeysstatus")" = 2 ] || fail "no controlling terminal: exit status $(cat "$work/nokeysstatus"), expected 2"
        [ "$(cat "$work/nokeyserr")" = "fractions: no terminal to read the keys from; run it in a terminal, or with --list" ] ||
            fail "no controlling terminal: said '$(cat "$work/nokeyserr")'"
    fi
fi

# The three questions and the first page; Down and Up.
start table "'$program'"
t send-keys -t table 3.14159 Enter
waitline table 29 "Choose a number set you want fractions to be made of" 10
waitline table 13 "                              1. all integers" 1
t send-keys -t table 1 Enter
waitline table 29 "Choose error type: linear (0) or logarithmic (1)" 10
begin=$(now)
t send-keys -t table 0 Enter
waitline table 30 "Original number: 3.14159, all integers, linear error" 20 &&
    echo "third answer to first full page (with tmux's round trip): $((($(now) - begin) / 1000000)) ms"
samescreen table "$here/screens/firstpage.txt"
t send-keys -t table Down
waitline table 28 "│76149÷24239                       │3.141589999587442  │-0.0000000004125582│" 20
samescreen table "$here/screens/secondpage.txt"
t send-keys -t table Up
waitline table 4 "│0÷0                               │Error              │Error              │" 10
samescreen table "$here/screens/firstpage.txt"

# Answers piped in: the keys still come from the terminal. A smaller window
# shows what fits; back at 80x30 the whole page is drawn again. SIGTERM gives
# the terminal back.
t new-session -d -s piped -x 80 -y 30 "stty -g >'$work/beforepiped'; echo 3.14159 1 0 | '$program' & echo \$! >'$work/pipedpid'; wait; stty -g >'$work/afterpiped'; sleep 60"
waitline piped 30 "Original number: 3.14159, all integers, linear error" 20
t send-keys -t piped Down
waitline piped 28 "│76149÷24239                       │3.141589999587442  │-0.0000000004125582│" 20
t resize-window -t piped -x 60 -y 20
waitline piped 20 "│8143÷2592                         │3.141589506172839  │-0.0" 10
t resize-window -t piped -x 80 -y 30
waitline piped 30 "Original number: 3.14159, all integers, linear error" 10
samescreen piped "$here/screens/secondpage.txt"
t send-keys -t piped Up
waitline piped 4 "│0÷0                               │Error              │Error              │" 10
kill -TERM "$(cat "$work/pipedpid")"
if waitfile "$work/afterpiped" 10; then
    cmp -s "$work/beforepiped" "$work/afterpiped" || fail "SIGTERM: terminal modes changed"
fi

# "WRONG" for set 7, then exit status 1 about a second later.
start wrong "'$program'; echo \$? >'$work/wrongstatus'; sleep 60"
sent=$(now)
t send-keys -t wrong 1.5 Enter 7 Enter
waitline wrong 29 "WRONG" 10
waitline wrong 13 "                              1. all integers" 1
if waitfile "$work/wrongstatus" 10; then
    # Measured from the answer, so a slow capture cannot make it look early.
    elapsed=$((($(now) - sent) / 1000000))
    [ "$(cat "$work/wrongstatus")" = 1 ] || fail "WRONG: exit status $(cat "$work/wrongstatus"), expected 1"
    { [ "$elapsed" -ge 1000 ] && [ "$elapsed" -le 5000 ]; } || fail "WRONG: exit ${elapsed} ms after the answer"
    t capture-pane -p -t wrong | grep -q "all integers" && fail "WRONG: the alternate screen is still shown"
fi

# Ctrl+C in the dialogue and in the table: the terminal modes as before.
for stage in dialogue table; do
    session="interrupt$stage"
    start "$session" "trap : INT; stty -g >'$work/before$stage'; '$program'; stty -g >'$work/after$stage'; sleep 60"
    if [ "$stage" = table ]; then
        t send-keys -t "$session" "3.14159 1 0" Enter
        waitline "$session" 30 "Original number: 3.14159, all integers, linear error" 20
    fi
    if [ "$stage" = dialogue ]; then
        # The question is drawn just before the read begins; let the read start.
        sleep 0.2
    fi
    t send-keys -t "$session" C-c
    if waitfile "$work/after$stage" 10; then
        cmp -s "$work/before$stage" "$work/after$stage" || fail "Ctrl+C in the $stage: terminal modes changed"
    fi
done

if [ "$failures" -eq 0 ]; then
    echo "end-to-end: all passed"
    exit 0
fi
echo "end-to-end: $failures failed"
exit 1
