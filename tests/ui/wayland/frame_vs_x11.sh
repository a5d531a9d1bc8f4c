#!/usr/bin/env bash
# The same frame of the play field under Wayland and under X11: the test program writes its
# frame under a private compositor, then compares its frame under a private X server with it.
set -uo pipefail
program=${1:?usage: frame_vs_x11.sh test-program}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../e2e/lib.sh"
make_scratch
BRINEFALL_FRAME_OUT=$work/wayland.png \
    bash "$here/on_wayland.sh" "$program" --gtest_filter='PlayFieldFrame.*'
rc=$?
(( rc == 0 )) || exit $rc
[[ -s $work/wayland.png ]] || { echo "FAIL: no frame from Wayland"; exit 1; }
BRINEFALL_FRAME_REFERENCE=$work/wayland.png \
    bash "$here/../x11/on_x11.sh" "$program" --gtest_filter='PlayFieldFrame.*'
