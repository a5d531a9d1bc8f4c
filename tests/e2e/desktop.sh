#!/usr/bin/env bash
# The window on a real desktop: a private X server with a small window manager, first for the
# window's own tests on X (desktop tests binary), then for the real game, whose main window,
# found by its process id, must tell the window manager caption, menu, minimize and close only.
#
#   desktop.sh path/to/brinefall_desktop_tests path/to/brinefall
set -uo pipefail
tests=${1:?usage: desktop.sh path/to/brinefall_desktop_tests path/to/brinefall}
game=${2:?usage: desktop.sh path/to/brinefall_desktop_tests path/to/brinefall}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb openbox xprop xdotool
make_scratch

x11_start_server

x11_start_wm

export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY XDG_CONFIG_HOME
# The X platform's own libraries (D-Bus) keep memory to the end.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$tests" ||
    fail "the window's tests on X"

launch_game --keep-asan --stop KILL "$game" --seed 1
# The game's main window: a window of the process that the window manager manages, by the
# process id it sees (the zoom rectangles have an unmanaged window of their own meanwhile).
wid=""
for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$game_pid" 2> /dev/null); do
        [[ $(xprop -id "$w" _NET_WM_PID 2> /dev/null) == *"= $game_pid" ]] || continue
        [[ $(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS 2> /dev/null) == *_NET_WM_ACTION_CLOSE* ]] &&
            wid=$w
    done
    [[ -n $wid ]] && break
    kill -0 "$game_pid" 2> /dev/null || fail "the game exited: $(tail -5 "$work/game.log")"
    sleep 0.1
done
[[ -n $wid ]] || fail "no game window"
# Flags 3 (functions and decorations), functions move, minimize and close (0x2c).
hints=$(xprop -id "$wid" _MOTIF_WM_HINTS)
[[ $hints == *"= 0x3, 0x2c, "* ]] || fail "hints of the game's window: $hints"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_MINIMIZE* ]] || fail "no minimize: $actions"
[[ $actions != *MAXIMIZE* && $actions != *RESIZE* ]] || fail "resizable: $actions"
echo "the game's window: $hints"
