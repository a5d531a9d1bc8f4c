#!/usr/bin/env bash
# Runs the present benchmark on a private X server, stopped by its process id afterwards.
#   bench/present/run.sh build-bench/bench/present/brinefall_present_bench [benchmark options]
set -uo pipefail
bench=${1:?usage: run.sh path/to/brinefall_present_bench [options]}
shift
source "$(dirname "$0")/private_server.sh"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/server.log" 2>&1 &
server_pid=$!
await_server Xvfb test -s "$work/display"
DISPLAY=:$(tr -dc 0-9 < "$work/display") XDG_RUNTIME_DIR=$work/runtime \
    BRINEFALL_BENCH_XPID=$server_pid "$bench" "$@"
