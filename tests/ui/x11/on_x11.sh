#!/usr/bin/env bash
# Runs a test program on a private X server of its own, stopped by its process id afterwards.
# XVFB_EXTRA holds further options for the server (e.g. "-extension MIT-SHM").
set -uo pipefail
program=${1:?usage: on_x11.sh test-program [args]}
shift
. "$(dirname "$0")/../../e2e/x11.sh"
require_tools Xvfb
make_scratch
x11_start_server 2560x1600x24 ${XVFB_EXTRA:-}
# Qt's own allocations that live to the end (the tree's list), and the X platform's
# accessibility bus client, which keeps a buffer to the end: not ours to free. Qt's libraries
# have no frame pointers: only the slow unwinder sees their whole allocation stacks, through
# which the suppressions name Qt's functions.
cat "$(dirname "$0")/../../lsan.supp" > "$work/lsan.supp"
echo "leak:libdbus-1.so" >> "$work/lsan.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0:suppressions=$work/lsan.supp" \
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$program" "$@"
