#!/bin/sh
# Signals, job control and the dialogue's answer line on the real program in
# tmux at 80x30. Every case ends the program its own way; the program's exit
# status must be the one in the table, and the terminal must be back as it
# was before the program started: the same `stty -g`, the main screen and the
# cursor shown. Exit 77 skips (no tmux, bash, python3 or ps).
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
run=signals
. "$here/../tmuxfixture.sh"

for tool in tmux bash python3 ps; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not found: signal runs skipped"; exit 77; }
done
printf 'set -g status off\nset -g default-terminal screen\n' >"$work/tmux.conf"
# Keeps the server up between the cases, each of which ends its own session.
t new-session -d -s keep -x 80 -y 30 "sleep 3600"

question="What number you want to convert to fractions?"
statusline="Original number: 3.14159, all integers, linear error"

# Polls until the condition (a command) holds, for at most $1 seconds.
lineis() { [ "$(t capture-pane -p -t "$session" | sed -n "$1p")" = "$2" ]; }
jobstopped() { ps -o stat= -p "$(cat "$dir/pid")" | grep -q T; }
screenis() { t capture-pane -p -t "$session" | cmp -s - "$here/screens/$1.txt"; }
terminalback() { [ "$(t display-message -p -t "$session" '#{alternate_on} #{cursor_flag}')" = "0 1" ]; }
ended() { [ -s "$dir/status" ]; }

stepfails() {
    echo "FAIL: $name: $*"
    t capture-pane -p -t "$session" 2>/dev/null
    failures=$((failures + 1))
    return 1
}

# One step of a case: keys typed, a command at the shell prompt, a signal
# sent to the program, a resize, a hang-up, or a wait for what is shown or
# for the program to be stopped.
step() {
    verb=${1%% *}
    argument=${1#* }
    case $verb in
    keys) t send-keys -t "$session" "$argument" ;;
    shell) t send-keys -t "$session" "$argument" Enter ;;
    signal) kill -"$argument" "$(cat "$dir/pid")" ;;
    resize) t resize-window -t "$session" -x "${argument% *}" -y "${argument#* }" ;;
    hangup) t kill-session -t "$session" ;;
    answer)
        t send-keys -t "$session" "3.14159 1 0" Enter
        within 20 lineis 30 "$statusline" || stepfails "no table after the answers"
        ;;
    question) within 10 lineis 29 "$question" || stepfails "the question is not on line 29" ;;
    shows) within 20 screenis "$argument" || stepfails "the screen is not $argument.txt" ;;
    line) within 10 lineis "${argument%% *}" "${argument#* }" || stepfails "line ${argument%% *} is not '${argument#* }'" ;;
    stopped) within 10 terminalback || stepfails "stopped with the alternate screen or without the cursor" ;;
    jobstopped) within 10 jobstopped || stepfails "the program is not stopped" ;;
    *) stepfails "unknown step $1" ;;
    esac
}

# name | started at (question, table, or background: as a job in the
# background) | ends (fg: in the foreground, so the modes are compared; job:
# in the foreground too, but started in the background, where the modes
# recorded first may be the shell's own; bg: in the background, where the
# shell has the terminal; gone: with the terminal, started without a shell)
# | signal ignored | exit status | steps, each one argument
runcase() {
    name=$1
    stage=$2
    ends=$3
    ignored=$4
    expected=$5
    shift 5
    session="case$((cases = ${cases:-0} + 1))"
    dir="$work/$session"
    mkdir "$dir"
    run="python3 '$here/asjob.py' '$dir' '$program' $ignored"
    if [ "$ends" = gone ]; then
        # No shell with job control in between: the hang-up signal reaches
        # only the wrapper, which lives through it, and never the program.
        t new-session -d -s "$session" -x 80 -y 30 "$run"
    else
        t new-session -d -s "$session" -x 80 -y 30 "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i"
        within 10 lineis 1 '$' || { stepfails "no shell prompt"; return; }
        if [ "$stage" = background ]; then
            t send-keys -t "$session" "$run &" Enter
            within 10 test -s "$dir/pid" || { stepfails "not started"; t kill-session -t "$session"; return; }
        else
            t send-keys -t "$session" "$run" Enter
        fi
    fi
    if [ "$stage" != background ]; then
        within 10 lineis 29 "$question" || { stepfails "no first question"; t kill-session -t "$session"; return; }
    fi
    [ "$stage" = table ] && { step answer || { t kill-session -t "$session"; return; }; }
    for s in "$@"; do
        step "$s" || { t kill-session -t "$session"; return; }
    done
    if ! within 10 ended; then
        stepfails "still running"
        kill -KILL "$(cat "$dir/pid")" 2>/dev/null
    elif [ "$(cat "$dir/status")" != "$expected" ]; then
        stepfails "exit status $(cat "$dir/status"), expected $expected"
    fi
    if [ "$ends" = fg ]; then
        within 5 test -s "$dir/after" && cmp -s "$dir/before" "$dir/after" ||
            stepfails "terminal modes not as before"
    fi
    if [ "$ends" != gone ]; then
        terminalback || stepfails "alternate screen or hidden cursor left behind"
    fi
    t kill-session -t "$session" 2>/dev/null
}

runcase "Ctrl+\\ in the table" table fg "" 131 "keys C-\\"
runcase "Ctrl+Z, fg, Down" table fg "" 130 "keys C-z" stopped "shell fg" "shows firstpage" "keys Down" \
    "shows secondpage" "keys C-c"
runcase "Ctrl+Z, kill %1" table bg "" 143 "keys C-z" stopped "shell kill %1"
runcase "hang-up without SIGHUP" table gone "" 129 hangup
runcase "Ctrl+S, Down, SIGTERM" table fg "" 143 "keys C-s" "keys Down" "signal TERM"
runcase "resize at a question" question fg "" 130 "resize 80 24" "resize 80 30" question answer "keys C-c"
runcase "SIGTERM at a question" question fg "" 143 "signal TERM"
runcase "SIGUSR1 in the table" table fg "" 138 "signal USR1"
runcase "SIGABRT, as a fault, in the table" table fg "" 134 "signal ABRT"
runcase "SIGHUP ignored, as under nohup" table fg HUP 130 "signal HUP" "keys Down" "shows secondpage" "keys C-c"
runcase "started in the background, then fg" background job "" 130 jobstopped stopped "shell fg" question answer \
    "keys C-c"
runcase "kill -STOP, kill -CONT in the background, fg" table fg "" 130 "signal STOP" jobstopped "signal CONT" stopped \
    jobstopped "shell fg" "shows firstpage" "keys C-c"
runcase "an answer half typed, then a resize" question fg "" 130 "keys 3.14" "line 30 3.14" "resize 80 24" \
    "resize 80 30" question "keys 159" "line 30 3.14159" "shell  1 0" "line 30 $statusline" "keys C-c"
runcase "the questions in a 40x10 terminal" question fg "" 130 "resize 40 10" \
    "line 9 What number you want to convert to fract" "keys 3.14159" "line 10 3.14159" "keys Enter" \
    "line 9 Choose a number set you want fractions t" "shell 1 0" "resize 80 30" "shows firstpage" "keys C-c"

if [ "$failures" -eq 0 ]; then
    echo "signals: all passed"
    exit 0
fi
echo "signals: $failures failed"
exit 1
