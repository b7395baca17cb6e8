#!/bin/bash
# The command line end to end with the real program: the listing into files
# and pipes, a reader that goes away, errors and their statuses; then in tmux
# at 80x30: the progress line, every signal that ends a listing, a listing as
# a shell's job in the background, and the answers given as arguments to the
# table. Exit 77 skips the tmux part when tmux is missing.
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
expect "the number message" "$(cat "$work/err")" 'fractions: number "abc": column 1: unknown name "abc"'
echo 1.5 7 | "$program" >"$work/out" 2>"$work/err"
expect "a piped set of 7: status" $? 1
expect "a piped set of 7" "$(cat "$work/err")" 'fractions: set must be 1 to 6, not "7"'

# A number written as people write it gives the rows of its double; piped
# in, an answer is still read as a decimal, so 3/2 is 3 and a set of /2.
for form in 'sqrt(2)=1.4142135623730951' '7\12=1.4983070768766815' '701.955c=1.4999999992501989' \
            '(1+sqrt(5))/2=1.618033988749895' '-7\12=0.66741992708501718' '3/2*-1.955c=1.4983070776256364'; do
    "$program" --format csv --rows 25 "${form%%=*}" 3 1 >"$work/out" 2>"$work/err"
    "$program" --format csv --rows 25 "${form#*=}" 3 1 >"$work/rows"
    cmp -s "$work/out" "$work/rows" || fail "the number ${form%%=*}: not the rows of ${form#*=}"
done
echo 3/2 1 0 | "$program" >"$work/out" 2>"$work/err"
expect "a piped 3/2" "$(cat "$work/err")" 'fractions: set must be 1 to 6, not "/2"'
"$program" 'sqrt(-2)' 1 0 >"$work/out" 2>"$work/err"
expect "the root of -2" "$(cat "$work/err")" 'fractions: number "sqrt(-2)": column 1: the root of a negative number'

# A scale from a file, the set and the measure piped in. A file that is no
# scale, or none at all (a device that never ends among them): one line
# naming it, status 1, nothing written.
echo 4 1 | "$program" --scale "$here/scales/just.scl" --rows 1 >"$work/out" 2>"$work/err"
expect "a scale, the answers piped: status" $? 0
expect "a scale, the answers piped: lines" "$(wc -l <"$work/out")" 25  # the header, a degree line and a row each
printf 'nul\n1\n3/2\0\n' >"$work/nul.scl"
head -c 2000000 /dev/zero | tr '\0' '!' >"$work/large.scl"
escaped="$work/esc"$'\x1b'".scl"
for file in "$work/large.scl" "$work/nul.scl" /dev/zero "$work" "$escaped"; do
    "$program" --scale "$file" 4 1 </dev/null >"$work/out" 2>"$work/err"
    expect "scale $file: status" $? 1
    [ -s "$work/out" ] && fail "scale $file: something on standard output"
    expect "scale $file: lines on standard error" "$(wc -l <"$work/err")" 1
done
# Named as given (here from the work folder, whose path may be long).
absolute=$(realpath "$program")
(cd "$work" && "$absolute" --scale "esc"$'\x1b'".scl" 4 1 2>err)
expect "no such scale" "$(cat "$work/err")" 'fractions: scale "esc\x1B.scl": cannot be opened: No such file or directory'
(cd "$work" && "$absolute" --scale nul.scl 4 1 2>err)
expect "a NUL in a scale" "$(cat "$work/err")" 'fractions: scale "nul.scl": line 3: a NUL byte: a scale is text'

# Rows that cannot be written are an error, not a success.
if [ -w /dev/full ]; then
    "$program" 3.14159 1 0 >/dev/full 2>"$work/err"
    expect "a full disk: status" $? 1
    expect "a full disk" "$(cat "$work/err")" "fractions: the rows could not be written: No space left on device"
fi

# A write to a regular file that fails (past the largest file the shell
# allows, SIGXFSZ ignored) leaves no part of a row: the file ends with its
# last whole row, or is as it was before the run for a scale's file, whether
# it was written over (>) or appended to (>>). The message names what was
# not written.
# redirection | format | the file before (- for empty) | what could not be written
while read -r redirection format before what; do
    before=${before#-}
    printf '%s\n' "$before" | sed '/^$/d' >"$work/limited"
    if [ "$format" = scl ]; then set -- --edo 5000 --rows 1 --format scl 4 1; else set -- --rows all 1e-9 1 0; fi
    if [ "$redirection" = '>' ]; then
        (trap '' XFSZ; ulimit -f 12; exec "$program" "$@" >"$work/limited" 2>"$work/err")
    else
        (trap '' XFSZ; ulimit -f 12; exec "$program" "$@" >>"$work/limited" 2>"$work/err")
    fi
    status=$?
    case="$redirection $format, the file too large"
    expect "$case: status" $status 1
    expect "$case" "$(cat "$work/err")" "fractions: $what could not be written: File too large"
    if [ "$format" = scl ]; then
        expect "$case: the file" "$(cat "$work/limited")" "$before"
    else
        expect "$case: what was there" "$(head -c ${#before} "$work/limited")" "$before"
        expect "$case: the last row whole" "$(tail -c 1 "$work/limited" | od -An -c | tr -d ' ')" '\n'
        expect "$case: every row whole" "$(grep -v -e '^fraction' -e "^$before\$" "$work/limited" |
            awk 'NF != 3 { bad = 1 } END { print bad + 0 }')" 0
    fi
done <<'CASES'
> text - the rows
>> text kept the rows
> scl - the scale file
>> scl kept the scale file
CASES
if [ -w /dev/full ]; then
    "$program" --edo 12 --format scl 4 1 >/dev/full 2>"$work/err"
    expect "a scale's file on a full disk" "$(cat "$work/err")" "fractions: the scale file could not be written: No space left on device"
fi

# A standard stream closed at start: nothing the program opens takes its
# number (its own signal pipe would be the output), and rows that have
# nowhere to go fail as the help does.
for closed in output "input and output"; do
    if [ "$closed" = output ]; then
        timeout 30 "$program" --rows 5 pi 1 0 >&- 2>"$work/err"
    else
        timeout 30 "$program" --rows 5 pi 1 0 <&- >&- 2>"$work/err"
    fi
    expect "standard $closed closed: status" $? 1
    expect "standard $closed closed" "$(cat "$work/err")" "fractions: the rows could not be written: Bad file descriptor"
done

# A piped answer is bounded as the command line bounds NUMBER: an endless
# one is refused once it is longer.
yes 1 | tr -d '\n' | timeout 30 "$program" >"$work/out" 2>"$work/err"
expect "an endless answer: status" "${PIPESTATUS[2]}" 1
expect "an endless answer" "$(cat "$work/err")" \
    "fractions: number must be a decimal number, not \"$(printf '1%.0s' $(seq 60))...\": longer than 4096 characters"

# Too little memory for a set's tables: one line, status 1 (where a bounded
# address space lets the program start at all: a sanitized one does not).
memory=150000
if (ulimit -v $memory; exec "$program" --version) >/dev/null 2>&1; then
    (ulimit -v $memory; exec "$program" --rows 25 --format csv 'e^pi' 31-limit 1 >"$work/out" 2>"$work/err")
    expect "too little memory: status" $? 1
    expect "too little memory" "$(cat "$work/err")" "fractions: not enough memory for the set 31-smooth: 196 MB needed"
else
    echo "the program does not start in $memory KB of address space: the memory runs skipped"
    memory=
fi

# Options: a usage error has status 2; help and version go to standard output.
"$program" --rows x >"$work/out" 2>"$work/err"
expect "--rows x: status" $? 2
expect "--rows x: lines on standard error" "$(wc -l <"$work/err")" 3  # the message, the usage
"$program" --help >"$work/out" 2>"$work/err"
expect "--help: status" $? 0
[ -s "$work/err" ] && fail "--help: something on standard error"
expect "--help: widest line" "$(awk '{ if (length($0) > w) w = length($0) } END { print (w <= 80) }' "$work/out")" 1
expect "--version" "$("$program" --version)" "fractions $(sed -n 's/^project(fractions VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
for what in help version; do
    "$program" --$what >&- 2>"$work/err"
    expect "--$what, standard output closed: status" $? 1
    expect "--$what, standard output closed" "$(cat "$work/err")" "fractions: the $what could not be written: Bad file descriptor"
done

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

# What the pane of session $1 shows: line $2 (from 1) matching the pattern
# $3; any line matching the pattern $2; the whole screen of the file $2.
linematches() { t capture-pane -p -t "$1" | sed -n "$2p" | grep -Eq -- "$3"; }
shownmatches() { t capture-pane -p -t "$1" | grep -Eq -- "$2"; }
screenequals() { t capture-pane -p -t "$1" | cmp -s - "$2"; }
panefails() {
    fail "$1: $2"
    t capture-pane -p -t "$1"
    return 1
}

# Each polls the pane for at most its last argument's seconds.
waitline() { within "$4" linematches "$1" "$2" "$3" || panefails "$1" "line $2 never matched '$3'"; }
waitshown() { within "$3" shownmatches "$1" "$2" || panefails "$1" "no line matched '$2'"; }
waitscreen() { within "$3" screenequals "$1" "$2" || panefails "$1" "the screen $(basename "$2") never shown"; }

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

# Every signal that ends a listing ends it as Ctrl+C does, within a moment:
# the rows found written whole, the progress line cleared, the end by that
# signal; SIGPIPE from outside too, silently, as a reader gone away. A reader
# that has stopped reading (it never reads the pipe) holds none of them up.
# All cases run side by side, each a job of its own in its own session
# (asjob.py keeps its status), standard error the terminal.
# signal | sent as: key, or kill from outside | reader: file, or a pipe never read | exit status
signalcases="INT C-c file 130
QUIT C-\\ file 131
TERM kill file 143
HUP kill file 129
USR1 kill file 138
USR2 kill file 140
ALRM kill file 142
PIPE kill file 141
INT C-c stalled 130
TERM kill stalled 143"
progressline='^fractions: [0-9]+ rows, denominator [0-9]+ *$'
started=$(now)
while read -r signal how reader expected; do
    session="$signal-$reader"
    mkdir "$work/$session"
    job="python3 '$here/../ui/asjob.py' '$work/$session' '$program' '' --rows all 1e-9 1 0"
    if [ "$reader" = file ]; then
        job="$job >'$work/$session/rows'"
    else
        job="$job | (trap '' INT QUIT; sleep 60)"
    fi
    t new-session -d -s "$session" -x 80 -y 30 "trap : INT QUIT; $job; sleep 60"
done <<<"$signalcases"
while read -r signal how reader expected; do
    session="$signal-$reader"
    # A stalled listing shows no progress: its first write blocks at once.
    # It is ended once it has been blocked for a while.
    if [ "$reader" = file ]; then
        waitline "$session" 1 "$progressline" 20 || continue
    else
        waitfile "$work/$session/pid" 20 || continue
        while [ $(($(now) - started)) -lt 1500000000 ]; do sleep 0.05; done
    fi
    begin=$(now)
    if [ "$how" = kill ]; then kill -"$signal" "$(cat "$work/$session/pid")"; else t send-keys -t "$session" "$how"; fi
    # Well within the minute the stalled reader would hold it.
    waitfile "$work/$session/status" 5 || continue
    echo "SIG$signal, reader $reader: ended after $((($(now) - begin) / 1000000)) ms"
    expect "SIG$signal, reader $reader: status" "$(cat "$work/$session/status")" "$expected"
    t capture-pane -p -t "$session" | grep -q "rows, denominator" && fail "SIG$signal, reader $reader: the progress line is still shown"
    if [ "$reader" = file ]; then
        expect "SIG$signal: the file ends with a whole row" "$(tail -c 1 "$work/$session/rows" | od -An -c | tr -d ' ')" '\n'
    fi
done <<<"$signalcases"
while read -r signal how reader expected; do t kill-session -t "$signal-$reader"; done <<<"$signalcases"

# A listing as a job of an interactive shell: its progress line is drawn
# only while it is in the foreground, and goes when Ctrl+Z stops it; the
# shell's prompt and what is typed there are left alone.
shell="cd '$(dirname "$program")'; env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
t new-session -d -s background -x 80 -y 30 "$shell"
t new-session -d -s job -x 80 -y 30 "$shell"
waitline background 1 '^\$ ?$' 10
t send-keys -t background "./fractions --rows all 1e-9 1 0 >/dev/null &" Enter
waitline job 1 '^\$ ?$' 10
t send-keys -t job "./fractions --rows all 1e-9 1 0 >/dev/null" Enter
waitline job 2 "$progressline" 20
t send-keys -t job C-z
waitline job 3 '^\[1\]\+ +Stopped' 10
expect "Ctrl+Z: the progress line's row" "$(t capture-pane -p -t job | sed -n 2p)" ""
t send-keys -t job bg Enter "echo typed"
sleep 1  # four times the progress line's period
t capture-pane -p -t job | grep -q "rows, denominator" && fail "a listing stopped, then in the background: a progress line"
waitline job 6 '^\$ echo typed$' 1
t send-keys -t job C-u fg Enter
waitline job 8 "$progressline" 10
t send-keys -t job C-c 'echo status $?' Enter
waitshown job '^status 130$' 10
# Meanwhile the one started in the background has run for seconds.
waitline background 2 '^\[1\] [0-9]+$' 1
t capture-pane -p -t background | grep -q "rows, denominator" && fail "a listing started in the background: a progress line"
t send-keys -t background 'kill %1' Enter

# A rejected argument in a terminal: its line, and the terminal untouched.
t new-session -d -s rejected -x 80 -y 30 "'$program' 1.5 7; echo status \$?; sleep 60"
waitline rejected 2 '^status 1$' 10
expect "rejected in a terminal" "$(t capture-pane -p -t rejected | sed -n 1p)" 'fractions: set must be 1 to 6, not "7"'

# All three answers as arguments: the table opens at once. Two of them: the
# measure question is asked, with the set menu, as in the dialogue.
t new-session -d -s table -x 80 -y 30 "'$program' 3.14159 1 0"
waitscreen table "$here/../ui/screens/firstpage.txt" 20
# A subgroup named on the command line: its rows, and its name in the
# status line.
t new-session -d -s subgroup -x 80 -y 30 "'$program' 1.4983070768766815 2.3.7 1"
waitscreen subgroup "$here/../ui/screens/subgroup.txt" 20
t new-session -d -s measure -x 80 -y 30 "'$program' 3.14159 1"
waitline measure 29 '^Choose error type: linear \(0\) or logarithmic \(1\)$' 20
waitline measure 13 '^                              1\. all integers$' 1
waitline measure 1 '^$' 1
t send-keys -t measure 0 Enter
waitline measure 30 '^Original number: 3.14159, all integers, linear error$' 20

# Bounds given to the table end its search as they end a listing's.
t new-session -d -s bounded -x 80 -y 30 "'$program' --max-denominator 113 3.141592653589793 1 0"
waitscreen bounded "$here/../ui/screens/bounded.txt" 20

# Standard input and error closed at start: the terminal the table opens,
# and its own pipes, take other numbers.
t new-session -d -s closed -x 80 -y 30 "echo \$\$ >'$work/closedpid'; exec '$program' 3.14159 1 0 <&- 2>&-"
waitscreen closed "$here/../ui/screens/firstpage.txt" 20
if [ -d /proc/self/fd ]; then
    for fd in 0 2; do
        expect "the table, descriptor $fd closed at start" "$(readlink "/proc/$(cat "$work/closedpid")/fd/$fd")" /dev/null
    done
fi

# Too little memory for the table's set: the line on the terminal as it was
# found, and no answer to the table's queries left for the shell to read.
if [ -n "$memory" ]; then
    t new-session -d -s memory -x 80 -y 30 "$shell"
    waitline memory 1 '^\$ ?$' 10
    t send-keys -t memory "(ulimit -v $memory; ./fractions 'e^pi' 31-limit 1); echo status \$?" Enter
    waitshown memory '^status 1$' 20
    sleep 0.5  # time for a late answer to reach the shell
    expect "the table, too little memory" "$(t capture-pane -p -t memory | grep '^fractions')" \
        "fractions: not enough memory for the set 31-smooth: 196 MB needed"
    expect "the table, too little memory: the prompt" "$(t capture-pane -p -t memory | sed '/^$/d' | tail -1)" '$'
    expect "the table, too little memory: the main screen" "$(t display-message -p -t memory '#{alternate_on}')" 0
fi

if [ "$failures" -eq 0 ]; then
    echo "command line end to end: all passed"
    exit 0
fi
echo "command line end to end: $failures failed"
exit 1
