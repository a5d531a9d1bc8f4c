#!/usr/bin/env bash
# The long soak: many checked runs of brinefall-sim side by side, random input, the mixed player
# and the bot in turn, each with its own seed and start stage. Fails when any run breaks an
# invariant, crashes or prints a sanitizer report.
#
#   tools/sim/soak.sh [--sim PATH] [--ticks TOTAL] [--runs N] [--jobs N] [--seed BASE] [--keep DIR]
#
# Defaults: the simulator of build/, 50,000,000 ticks in 40 runs, one job per core, seed 1.
# A sanitizer build is about 40 times slower than a release one; give it fewer ticks.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
sim="$top/build/tools/sim/brinefall-sim"
total=50000000
runs=40
jobs=$(nproc)
base=1
keep=""

usage() {
    sed -n '2,9s/^# \{0,1\}//p' "$0"
}

while [ $# -gt 0 ]; do
    case "$1" in
        --sim) sim=$2; shift 2 ;;
        --ticks) total=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --seed) base=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --help|-h) usage; exit 0 ;;
        *) echo "soak.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    esac
done
for n in "$total" "$runs" "$jobs" "$base"; do
    case "$n" in ''|*[!0-9]*) echo "soak.sh: '$n' is not a number" >&2; exit 2 ;; esac
done
if [ "$runs" -lt 1 ] || [ "$jobs" -lt 1 ] || [ "$total" -lt "$runs" ]; then
    echo "soak.sh: need at least one run, one job and a tick per run" >&2
    exit 2
fi
if [ ! -x "$sim" ]; then
    echo "soak.sh: no simulator at $sim (build it, or pass --sim)" >&2
    exit 2
fi

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    logs=$keep
else
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
fi

# Sanitizer reports must end the run that has them, and leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

inputs=(random mixed bot)
each=$((total / runs))
extra=$((total % runs))
plan="$logs/plan"
: > "$plan"
for ((i = 0; i < runs; i++)); do
    ticks=$each
    if [ "$i" -lt "$extra" ]; then
        ticks=$((ticks + 1))
    fi
    echo "$i ${inputs[i % 3]} $((base + i)) $((i % 20 + 1)) $ticks" >> "$plan"
done

echo "soak: $total ticks in $runs runs, $jobs at a time, with $sim"
start=$(date +%s.%N)
export sim logs
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '
    "$sim" --input "$1" --seed "$2" --start-stage "$3" --ticks "$4" --check \
        > "$logs/run$0.out" 2> "$logs/run$0.err"
    echo $? > "$logs/run$0.status"
' < "$plan"
end=$(date +%s.%N)

failed=0
ticks_done=0
while read -r i input seed stage ticks; do
    status=$(cat "$logs/run$i.status" 2>/dev/null || echo missing)
    line=$(cat "$logs/run$i.out" 2>/dev/null || true)
    if [ "$status" != 0 ] || [ -s "$logs/run$i.err" ] || [ -z "$line" ]; then
        failed=$((failed + 1))
        echo "FAILED: --input $input --seed $seed --start-stage $stage --ticks $ticks (status $status)"
        head -n 20 "$logs/run$i.err" 2>/dev/null | sed 's/^/  /'
    else
        done_now=${line#ticks=}
        ticks_done=$((ticks_done + ${done_now%% *}))
    fi
done < "$plan"

seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
echo "soak: $ticks_done checked ticks passed in ${seconds} s, $failed of $runs runs failed"
[ "$failed" -eq 0 ]
