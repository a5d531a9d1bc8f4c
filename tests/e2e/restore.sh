#!/usr/bin/env bash
# A paused game minimized and restored comes back with its last frame at once: the game is
# stopped (SIGSTOP) before it is minimized, so whatever the restored window shows is what the
# X server shows without the program's help.
#
#   restore.sh path/to/brinefall
set -uo pipefail
game=${1:?usage: restore.sh path/to/brinefall}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert compare
export LC_ALL=C.UTF-8
make_scratch

x11_start_server

# The window manager's own restore animation would clip the window while it runs: off, so that
# only the program's part is seen.
x11_start_wm '<theme><animateIconify>no</animateIconify></theme>'

# A game stopped by the test goes on before it is asked to end.
launch_game --stop CONT,TERM "$game" --seed 1
wid=$(wait_window Brinefall 10) || fail "no window: $(tail -5 "$work/game.log")"
focused() { [[ $(xdotool getwindowfocus 2> /dev/null) == "$wid" ]]; }
until_true focused || fail "the window did not get the focus"

# The play field begins at the sky's first row, cyan, below the menu bar.
shot() { import -window "$wid" "$work/$1.png" 2> /dev/null; }
field_shown() { shot window && top=$(field_top "$work/window.png"); }
until_true field_shown || fail "no play field in the window"

# A game, paused: the pause message is yellow on the field.
xdotool key F2 F3
paused() {
    shot paused || return 1
    convert "$work/paused.png" -crop "500x350+0+$top" +repage "$work/paused-field.png" &&
        [[ $(convert "$work/paused-field.png" -fill black +opaque '#FFFF00' -fill white \
                 -opaque '#FFFF00' -format '%[fx:mean>0]' info:) == 1 ]]
}
until_true paused || fail "no pause message after F2 F3"

kill -STOP "$game_pid"
# The reference is what the stopped program left on the screen: the start banner is yellow too,
# so the first yellow shot may precede the pause's own frame. Requests the program sent before
# it stopped may still be on their way through the server: two equal shots in a row settle it.
stopped_field() {
    shot stopped || return 1
    convert "$work/stopped.png" -crop "500x350+0+$top" +repage "$work/stopped-field.png" || return 1
    if [[ -f $work/paused-field.png ]] &&
        [[ $(compare -metric AE "$work/paused-field.png" "$work/stopped-field.png" null: 2>&1) == 0 ]]; then
        return 0
    fi
    mv "$work/stopped-field.png" "$work/paused-field.png"
    return 1
}
until_true stopped_field || fail "the stopped program's field kept changing"
timeout 30 xdotool windowminimize --sync "$wid" || fail "the window manager did not minimize the window"
xdotool windowactivate "$wid" 2> /dev/null
viewable() { xwininfo -id "$wid" 2> /dev/null | grep -q 'Map State: IsViewable'; }
until_true viewable || fail "the window manager did not restore the window"
shot restored || fail "no screenshot of the restored window"
convert "$work/restored.png" -crop "500x350+0+$top" +repage "$work/restored-field.png"
differ=$(compare -metric AE "$work/paused-field.png" "$work/restored-field.png" null: 2>&1)
kill -CONT "$game_pid"
[[ $differ == 0 ]] || fail "the restored field differs from the paused one in $differ pixels"
game_alive || fail "the game exited"
echo "ok: the restored field is the paused frame, with the program stopped"
