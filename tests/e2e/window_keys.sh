#!/usr/bin/env bash
# The window's own keys through real X input on a server with no window manager: the window
# takes the keyboard when shown (F2 and F3 work unclicked), Ctrl+Shift+= (Ctrl++ on a US layout)
# and keypad plus enlarge the field, and F11 / Alt+Enter switch to the whole screen and back.
set -uo pipefail
game=${1:?usage: window_keys.sh path/to/brinefall}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool xwininfo import convert
make_scratch
fail_reports log

x11_start_server 1280x1024x24
launch_game "$game" --seed 5
wid=$(game_class_window)
[[ -n $wid ]] || fail "no window"
# The pointer away from the window: keys reach it only through the keyboard focus.
xdotool mousemove 1200 1000
width() { xwininfo -id "$wid" | awk '/Width:/ { print $2 }'; }
wait_width() {  # expected width, what
    for _ in $(seq 50); do [[ $(width) == "$1" ]] && return; sleep 0.1; done
    fail "$2 left the window $(width) wide, not $1"
}
# The X input focus on one of the game's windows: set by the game itself, nobody clicked.
focused=""
for _ in $(seq 50); do
    focus=$(xdotool getwindowfocus 2> /dev/null)
    for w in $(xdotool search --pid "$game_pid" 2> /dev/null); do
        [[ $w == "$focus" ]] && focused=yes
    done
    [[ -n $focused ]] && break
    sleep 0.1
done
[[ -n $focused ]] || fail "the shown window did not take the keyboard focus"

xdotool key ctrl+shift+equal
wait_width 1000 "Ctrl+Shift+="
grep -q "Ambiguous" "$work/game.log" && fail "Qt found the shortcut ambiguous"
xdotool key ctrl+minus
wait_width 500 "Ctrl+-"
xdotool key ctrl+KP_Add
wait_width 1000 "Ctrl+keypad plus"
xdotool key ctrl+0
wait_width 500 "Ctrl+0"

profile=$work/home/.config/Quillmoss/brinefall.conf
stored() {  # key=value, what
    for _ in $(seq 50); do grep -qx "$1" "$profile" 2> /dev/null && return; sleep 0.1; done
    fail "$2 did not store $1"
}
xdotool key F11
wait_width 1280 "F11"
stored FullScreen=1 F11
xdotool key alt+Return
wait_width 500 "Alt+Enter"
stored FullScreen=0 Alt+Enter
xdotool key ctrl+m
stored Mute=1 Ctrl+M

# The next run opens on the whole screen, as it was left.
xdotool key F11
stored FullScreen=1 F11
stop_process game_pid
launch_game --append "$game" --seed 5
wid=$(game_class_window)
[[ -n $wid ]] || fail "no window in the second run"
wait_width 1280 "the remembered fullscreen"
grep -qx Mute=1 "$profile" || fail "the mute was lost"
echo "ok: keyboard without a click, Ctrl+Shift+=, keypad plus, fullscreen and mute, remembered"
