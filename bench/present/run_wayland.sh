#!/usr/bin/env bash
# Runs the Wayland present benchmark on a private headless Weston (pixman, as the game is
# measured), stopped by its process id afterwards.
#   bench/present/run_wayland.sh build-bench/bench/present/brinefall_wayland_present_bench [options]
set -uo pipefail
bench=${1:?usage: run_wayland.sh path/to/brinefall_wayland_present_bench [options]}
shift
work=$(mktemp -d)
weston_pid=""
cleanup() {
    [[ -n $weston_pid ]] && kill "$weston_pid" 2> /dev/null && wait "$weston_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket=bench-wl --no-config \
    --idle-time=0 --width=1280 --height=1024 --use-pixman > "$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [[ -S $work/runtime/bench-wl ]] && break
    kill -0 "$weston_pid" 2> /dev/null || break
    sleep 0.05
done
[[ -S $work/runtime/bench-wl ]] || { echo "weston did not start: $(tail -2 "$work/weston.log")"; exit 1; }
env -u DISPLAY WAYLAND_DISPLAY=bench-wl XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=wayland \
    BRINEFALL_BENCH_WPID=$weston_pid "$bench" "$@"
