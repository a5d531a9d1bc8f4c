#!/usr/bin/env bash
# Runs the present benchmark on a private X server, stopped by its process id afterwards.
#   bench/present/run.sh build-bench/bench/present/brinefall_present_bench [benchmark options]
set -uo pipefail
bench=${1:?usage: run.sh path/to/brinefall_present_bench [options]}
shift
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(tail -2 "$work/xvfb.log")"; exit 1; }
mkdir -m 700 "$work/runtime"
DISPLAY=:$(tr -dc 0-9 < "$work/display") XDG_RUNTIME_DIR=$work/runtime \
    BRINEFALL_BENCH_XPID=$xvfb_pid "$bench" "$@"
