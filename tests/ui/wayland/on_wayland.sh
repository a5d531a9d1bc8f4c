#!/usr/bin/env bash
# Runs a command under a private Wayland compositor (Weston's headless backend on a socket of
# its own in a private runtime folder), stopped by its process id afterwards. Exits 77, a skip,
# where Weston is not installed. --scale n gives the compositor's output that scale;
# --own-title-bars leaves the title bars to the program.
#
#   on_wayland.sh [--scale n] [--own-title-bars] command [args]
set -uo pipefail
scale=1
if [[ ${1:-} == --scale ]]; then
    scale=${2:?}
    shift 2
fi
title_bars=(QT_WAYLAND_DISABLE_WINDOWDECORATION=1)
if [[ ${1:-} == --own-title-bars ]]; then
    title_bars=()
    shift
fi
(( $# > 0 )) || { echo "usage: on_wayland.sh [--scale n] command [args]"; exit 2; }
. "$(dirname "$0")/../../e2e/lib.sh"
require_tools weston
make_scratch
socket=brinefall-wl
# A test may stop the compositor for a while: it is let go on before it is told to end.
stop_at_exit weston_pid CONT TERM
# Weston's pixman renderer draws the screen, so that a test can take a picture of it (--debug);
# later Weston names its renderer with --renderer.
if weston --help 2>&1 | grep -q -- '--renderer'; then
    renderer=--renderer=pixman
else
    renderer=--use-pixman
fi
# No seat, no logind: the headless backend needs neither, also as root.
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket=$socket \
    --no-config --idle-time=0 --width=2560 --height=2048 --scale="$scale" "$renderer" --debug \
    > "$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [[ -S $work/runtime/$socket ]] && break
    kill -0 "$weston_pid" 2> /dev/null || break
    sleep 0.05
done
[[ -S $work/runtime/$socket ]] || fail "weston did not start: $(tail -3 "$work/weston.log")"
# Qt's own allocations that live to the end (the tree's list), and Qt's wayland plugin, which
# keeps some of its connection's buffers to the end: not ours to free. Qt's libraries have no
# frame pointers: only the slow unwinder sees their whole allocation stacks, through which the
# suppressions name Qt's functions.
cat "$(dirname "$0")/../../lsan.supp" > "$work/lsan.supp"
echo "leak:libwayland-client.so" >> "$work/lsan.supp"
unset DISPLAY
# The tests read standard error back for what Qt says there; a sanitizer's report goes to
# standard output, so that it is seen even when it stops a test in the middle, and so does
# what the last test had written to standard error when the process fails. An abort in a
# library is reported with its stack. Weston draws no title bars; unless asked, Qt is told to
# draw none either, which the window leaves as it is.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=stdout:handle_abort=1" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=stdout" \
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0:suppressions=$work/lsan.supp" \
BRINEFALL_STDERR_FILE=$work/stderr BRINEFALL_COMPOSITOR_PID=$weston_pid \
WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=wayland \
    env -u QT_WAYLAND_DISABLE_WINDOWDECORATION "${title_bars[@]}" "$@"
status=$?
if ((status != 0)) && [[ -s $work/stderr ]]; then
    echo "standard error of the last test:"
    cat "$work/stderr"
fi
exit "$status"
