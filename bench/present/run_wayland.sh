#!/usr/bin/env bash
# Runs the Wayland present benchmark on a private headless Weston (pixman, as the game is
# measured), stopped by its process id afterwards.
#   bench/present/run_wayland.sh build-bench/bench/present/brinefall_wayland_present_bench [options]
set -uo pipefail
bench=${1:?usage: run_wayland.sh path/to/brinefall_wayland_present_bench [options]}
shift
source "$(dirname "$0")/private_server.sh"
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket=bench-wl --no-config \
    --idle-time=0 --width=1280 --height=1024 --use-pixman > "$work/server.log" 2>&1 &
server_pid=$!
await_server weston test -S "$work/runtime/bench-wl"
env -u DISPLAY WAYLAND_DISPLAY=bench-wl XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=wayland \
    BRINEFALL_BENCH_WPID=$server_pid "$bench" "$@"
