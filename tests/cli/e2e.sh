#!/bin/bash
# The command line end to end with the real program: the listing into files
# and pipes, a reader that goes away, errors and their statuses; then in tmux
# at 80x30: the progress line, Ctrl+C, and the answers given as arguments to
# the table. Exit 77 skips the tmux part when tmux is missing.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
run=cli-e2e
. "$here/../tmuxfixture.sh"

now() { date +%s%N; }

# expect WHAT ACTUAL EXPECTED
expect() { [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"; }

# The first page of the table as the text listing has it: the first
# vertical line dropped, the others blanks, the blanks at the end cut.
firstpage="$work/firstpage"
sed -n '2p;4,28p' "$here/../ui/screens/firstpage.txt" | sed 's/^│//; s/│/ /g; s/ *$//' >"$firstpage"

# The answers piped in, given as arguments, or both; the rows to a file or a pipe.
echo 3.14159 1 0 | "$program" >"$work/rows" 2>"$work/err"
expect "piped answers: status" $? 0
cmp -s "$firstpage" "$work/rows" || fail "piped answers: the rows are not the table's first page"
[ -s "$work/err" ] && fail "piped answers: something on standard error"
printf '1\n0\n' | "$program" 3.14159 >"$work/rows" 2>"$work/err"
cmp -s "$firstpage" "$work/rows" || fail "answers partly as arguments: not the first page"
"$program" 3.14159 1 0 2>"$work/err" | cat >"$work/rows"
cmp -s "$firstpage" "$work/rows" || fail "answers as arguments, output a pipe: not the first page"

# A rejected answer: one line on standard error, status 1, nothing on standard output.
for answers in "1.5 7" "1.5 1 2" "1.5 2.3.37" "1.5 10-limit" "abc"; do
    # shellcheck disable=SC2086
    "$program" $answers </dev/null >"$work/out" 2>"$work/err"
    expect "rejected $answers: status" $? 1
    [ -s "$work/out" ] && fail "rejected $answers: something on standard output"
    expect "rejected $answers: lines on standard error" "$(wc -l <"$work/err")" 1
done
expect "the set message" "$(cat "$work/err")" 'fractions: number must be a decimal number, not "abc"'
echo 1.5 7 | "$program" >"$work/out" 2>"$work/err"
expect "a piped set of 7: status" $? 1
expect "a piped set of 7" "$(cat "$work/err")" 'fractions: set must be 1 to 6, not "7"'

# Rows that cannot be written are an error, not a success.
if [ -w /dev/full ]; then
    "$program" 3.14159 1 0 >/dev/full 2>"$work/err"
    expect "a full disk: status" $? 1
    expect "a full disk" "$(cat "$work/err")" "fractions: the rows could not be written: No space left on device"
fi

# Options: a usage error has status 2; help and version go to standard output.
"$program" --rows x >"$work/out" 2>"$work/err"
expect "--rows x: status" $? 2
expect "--rows x: lines on standard error" "$(wc -l <"$work/err")" 2
"$program" --help >"$work/out" 2>"$work/err"
expect "--help: status" $? 0
[ -s "$work/err" ] && fail "--help: something on standard error"
expect "--help: widest line" "$(awk '{ if (length($0) > w) w = length($0) } END { print (w <= 80) }' "$work/out")" 1
expect "--version" "$("$program" --version)" "fractions $(sed -n 's/^project(fractions VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"

# A reader that goes away from an endless table (it would run for minutes):
# the listing ends at once, silently, by SIGPIPE; with SIGPIPE ignored, with
# status 0. The bound leaves room for a slow start in a sanitized build.
for pipe in default ignored; do
    begin=$(now)
    if [ "$pipe" = default ]; then
        timeout 30 "$program" --rows all 1e-9 1 0 2>"$work/err" | head -1 >"$work/out"
    else
        (trap '' PIPE; timeout 30 "$program" --rows all 1e-9 1 0 2>"$work/err" | head -3 >"$work/out")
    fi
    status=${PIPESTATUS[0]}
    elapsed=$((($(now) - begin) / 1000000))
    [ "$pipe" = default ] && expect "head, SIGPIPE $pipe: status" "$status" 141
    [ "$elapsed" -le 10000 ] || fail "head, SIGPIPE $pipe: ended after $elapsed ms"
    [ -s "$work/err" ] && fail "head, SIGPIPE $pipe: a message: $(cat "$work/err")"
    expect "head, SIGPIPE $pipe: first line" "$(head -1 "$work/out")" "$(head -1 "$firstpage")"
    echo "reader gone, SIGPIPE $pipe: ended after $elapsed ms"
done
(trap '' PIPE; "$program" --rows all 1e-9 1 0 2>"$work/err" | head -3 >/dev/null; echo "${PIPESTATUS[0]}" >"$work/status")
expect "head, SIGPIPE ignored: status" "$(cat "$work/status")" 0


# With standard error a file, no progress line, however long the listing
# runs; a request to end (here SIGTERM: a background job ignores SIGINT)
# leaves the file ending with a whole row.
"$program" --rows all 1e-9 1 0 >"$work/endless" 2>"$work/err" &
pid=$!
waitfile "$work/endless" 20
sleep 1  # well past the half second after which a terminal would show progress
kill -TERM "$pid"
wait "$pid"
expect "ended by SIGTERM: status" $? 143
[ -s "$work/err" ] && fail "standard error a file: something was written there"
expect "ended by SIGTERM: the file ends with a whole row" "$(tail -c 1 "$work/endless" | od -An -c | tr -d ' ')" '\n'

command -v tmux >/dev/null 2>&1 || { echo "tmux not found: the terminal runs skipped"; exit 77; }
printf 'set -g status off\nset -g default-terminal screen\n' >"$work/tmux.conf"

# Polls the pane until line $2 (from 1) matches the pattern $3, for at most $4 seconds.
waitline() {
    local deadline=$(($(date +%s) + $4))
    while [ "$(date +%s)" -le "$deadline" ]; do
        t capture-pane -p -t "$1" | sed -n "$2p" | grep -Eq -- "$3" && return 0
        sleep 0.05
    done
    fail "$1: line $2 never matched '$3'"
    t capture-pane -p -t "$1"
    return 1
}

# Standard error a terminal: the progress line after half a second, cleared
# by Ctrl+C, which ends the listing with its rows whole.
t new-session -d -s progress -x 80 -y 30 \
    "trap : INT; '$program' --rows all 1e-9 1 0 >'$work/endless'; echo status \$?; sleep 60"
waitline progress 1 '^fractions: [0-9]+ rows, denominator [0-9]+ *$' 10
t send-keys -t progress C-c
waitline progress 1 '^status 130$' 10
t capture-pane -p -t progress | grep -q "rows, denominator" && fail "Ctrl+C: the progress line is still shown"
expect "Ctrl+C: the file ends with a whole row" "$(tail -c 1 "$work/endless" | od -An -c | tr -d ' ')" '\n'
expect "Ctrl+C: every line a row" "$(awk 'NF != 3 { bad = 1 } END { print bad + 0 }' "$work/endless")" 0

# A rejected argument in a terminal: its line, and the terminal untouched.
t new-session -d -s rejected -x 80 -y 30 "'$program' 1.5 7; echo status \$?; sleep 60"
waitline rejected 2 '^status 1$' 10
expect "rejected in a terminal" "$(t capture-pane -p -t rejected | sed -n 1p)" 'fractions: set must be 1 to 6, not "7"'

# All three answers as arguments: the table opens at once. Two of them: the
# measure question is asked, with the set menu, as in the dialogue.
t new-session -d -s table -x 80 -y 30 "'$program' 3.14159 1 0"
deadline=$(($(date +%s) + 20))
until t capture-pane -p -t table | cmp -s - "$here/../ui/screens/firstpage.txt"; do
    if [ "$(date +%s)" -gt "$deadline" ]; then
        fail "three arguments: the first page never shown"
        t capture-pane -p -t table
        break
    fi
    sleep 0.05
done
# A subgroup named on the command line: its rows, and its name in the
# status line.
t new-session -d -s subgroup -x 80 -y 30 "'$program' 1.4983070768766815 2.3.7 1"
deadline=$(($(date +%s) + 20))
until t capture-pane -p -t subgroup | cmp -s - "$here/../ui/screens/subgroup.txt"; do
    if [ "$(date +%s)" -gt "$deadline" ]; then
        fail "a subgroup: its table never shown"
        t capture-pane -p -t subgroup
        break
    fi
    sleep 0.05
done
t new-session -d -s measure -x 80 -y 30 "'$program' 3.14159 1"
waitline measure 29 '^Choose error type: linear \(0\) or logarithmic \(1\)$' 20
waitline measure 13 '^                              1\. all integers$' 1
waitline measure 1 '^$' 1
t send-keys -t measure 0 Enter
waitline measure 30 '^Original number: 3.14159, all integers, linear error$' 20

if [ "$failures" -eq 0 ]; then
    echo "command line end to end: all passed"
    exit 0
fi
echo "command line end to end: $failures failed"
exit 1
