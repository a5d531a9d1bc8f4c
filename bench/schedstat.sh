#!/usr/bin/env bash
# Run time on the CPU, summed over every thread, of programs each on a private Xvfb and of that
# server, in interleaved rounds: finer than the CPU percentages of whole processes.
#
#   bench/schedstat.sh [--rounds n] [--seconds s] [--settle s] name=command ...
#
# Each command is split on spaces and started with DISPLAY set; the figures are microseconds
# of CPU per second of wall time, the median of the rounds, for the program and for Xvfb.
set -uo pipefail
rounds=3 seconds=8 settle=3
while (( $# > 0 )); do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        *) break ;;
    esac
done
(( $# > 0 )) || { echo "usage: schedstat.sh [--rounds n] [--seconds s] name=command ..." >&2; exit 2; }
out=$(mktemp -d)
server=""
program=""
stop() {
    [[ -n $program ]] && kill "$program" 2> /dev/null && wait "$program" 2> /dev/null
    [[ -n $server ]] && kill "$server" 2> /dev/null && wait "$server" 2> /dev/null
    program="" server=""
}
trap 'stop; rm -rf "$out"' EXIT

# Nanoseconds on the CPU of every thread of pid, the ones gone before included only as far
# as the kernel still counts them (threads of ours live as long as the process).
runtime() {
    local sum=0 t v
    for t in /proc/"$1"/task/*/schedstat; do
        read -r v _ < "$t" 2> /dev/null && sum=$(( sum + v ))
    done
    echo "$sum"
}

display=$(( 40 + RANDOM % 400 ))
for (( r = 1; r <= rounds; r++ )); do
    for c in "$@"; do
        name=${c%%=*}
        line=${c#*=}
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
        server=$!
        for (( i = 0; i < 100; i++ )); do
            [[ -e /tmp/.X11-unix/X$display ]] && break
            sleep 0.05
        done
        # shellcheck disable=SC2086
        DISPLAY=":$display" $line > /dev/null 2>&1 &
        program=$!
        sleep "$settle"
        p0=$(runtime "$program") x0=$(runtime "$server") t0=$(date +%s%N)
        sleep "$seconds"
        p1=$(runtime "$program") x1=$(runtime "$server") t1=$(date +%s%N)
        if kill -0 "$program" 2> /dev/null; then
            echo "$name $(( (p1 - p0) * 1000000 / (t1 - t0) )) $(( (x1 - x0) * 1000000 / (t1 - t0) ))" >> "$out/lines"
            echo "round $r $name $(tail -1 "$out/lines")" >&2
        else
            echo "round $r $name exited" >&2
        fi
        stop
        display=$(( display + 1 ))
    done
done

python3 - "$out/lines" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, game, xvfb = line.split()
    runs.setdefault(name, []).append((int(game), int(xvfb)))
print(f"{'case':16} {'us/s':>7} {'xvfb us/s':>10} {'sum':>7} {'runs':>5}")
first = None
for name, values in runs.items():
    g = statistics.median(v[0] for v in values)
    x = statistics.median(v[1] for v in values)
    first = first or g
    print(f"{name:16} {g:7.0f} {x:10.0f} {g + x:7.0f} {len(values):5d}   x first {g / first:5.2f}")
PY
