#!/usr/bin/env bash
# Runs a test program on a private X server of its own, stopped by its process id afterwards.
# XVFB_EXTRA holds further options for the server (e.g. "-extension MIT-SHM").
set -uo pipefail
program=${1:?usage: on_x11.sh test-program [args]}
shift
command -v Xvfb > /dev/null || { echo "skipped: Xvfb is missing"; exit 77; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp ${XVFB_EXTRA:-} 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start: $(tail -2 "$work/xvfb.log")"; exit 1; }
mkdir -m 700 "$work/runtime"
# Qt's own allocations that live to the end (the tree's list), and the X platform's
# accessibility bus client, which keeps a buffer to the end: not ours to free. Qt's libraries
# have no frame pointers: only the slow unwinder sees their whole allocation stacks, through
# which the suppressions name Qt's functions.
cat "$(dirname "$0")/../../lsan.supp" > "$work/lsan.supp"
echo "leak:libdbus-1.so" >> "$work/lsan.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0:suppressions=$work/lsan.supp" \
DISPLAY=:$(tr -dc 0-9 < "$work/display") XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    "$program" "$@"
