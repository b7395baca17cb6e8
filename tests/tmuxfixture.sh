# Sourced by the end-to-end scripts after they set `run` to their name: a
# work folder and a tmux server of the run's own (`t` talks to it), both gone
# when the script exits, and `fail`, which counts what failed.
work=$(mktemp -d)
socket="fractions-$run-$$"
failures=0
export LC_ALL=C.UTF-8

t() { tmux -u -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
    t kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the command after $1 until it succeeds, for at most $1 seconds.
within() {
    local limit=$1
    shift
    local deadline=$(($(date +%s) + limit))
    while [ "$(date +%s)" -le "$deadline" ]; do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# Waits until file $1 holds something, for at most $2 seconds.
waitfile() { within "$2" test -s "$1" || { fail "$1 never written"; return 1; }; }
