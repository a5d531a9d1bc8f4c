#!/usr/bin/env bash
# A paused game minimized and restored comes back with its last frame at once: the game is
# stopped (SIGSTOP) before it is minimized, so whatever the restored window shows is what the
# X server shows without the program's help.
#
#   restore.sh path/to/brinefall
set -uo pipefail
game=${1:?usage: restore.sh path/to/brinefall}
for tool in Xvfb openbox xdotool xprop xwininfo import convert compare; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
export LC_ALL=C.UTF-8

work=$(mktemp -d)
xvfb_pid="" wm_pid="" game_pid=""
cleanup() {
    if [[ -n $game_pid ]]; then
        kill -CONT "$game_pid" 2> /dev/null
        kill "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
    fi
    [[ -n $wm_pid ]] && kill "$wm_pid" 2> /dev/null && wait "$wm_pid" 2> /dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/x11.sh"
# Polls a command until it succeeds, for at most about ten seconds.
until_true() {
    local _
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

x11_start_server
mkdir -m 700 "$work/home" "$work/runtime"

# The window manager's own restore animation would clip the window while it runs: off, so that
# only the program's part is seen.
cat > "$work/openbox.xml" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <theme><animateIconify>no</animateIconify></theme>
</openbox_config>
XML
x11_start_wm "$work/openbox.xml"

env -u LANG -u LANGUAGE -u LC_ALL -u WAYLAND_DISPLAY HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    "$game" --seed 1 > "$work/game.log" 2>&1 &
game_pid=$!
find_window() { x11_window "$game_pid" Brinefall; }
until_true find_window > /dev/null || fail "no window: $(tail -5 "$work/game.log")"
wid=$(find_window)
focused() { [[ $(xdotool getwindowfocus 2> /dev/null) == "$wid" ]]; }
until_true focused || fail "the window did not get the focus"

# The play field begins at the sky's first row, cyan, below the menu bar.
shot() { import -window "$wid" "$work/$1.png" 2> /dev/null; }
field_top() {
    shot window || return 1
    top=$(convert "$work/window.png" -crop "1x120+2+0" -depth 8 txt:- |
          awk -F'[(),:]' 'NR > 1 && $4 == 0 && $5 == 255 && $6 == 255 { print $2; exit }')
    [[ -n $top ]]
}
until_true field_top || fail "no play field in the window"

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
xdotool windowminimize --sync "$wid" || fail "the window manager did not minimize the window"
xdotool windowactivate "$wid" 2> /dev/null
viewable() { xwininfo -id "$wid" 2> /dev/null | grep -q 'Map State: IsViewable'; }
until_true viewable || fail "the window manager did not restore the window"
shot restored || fail "no screenshot of the restored window"
convert "$work/restored.png" -crop "500x350+0+$top" +repage "$work/restored-field.png"
differ=$(compare -metric AE "$work/paused-field.png" "$work/restored-field.png" null: 2>&1)
kill -CONT "$game_pid"
[[ $differ == 0 ]] || fail "the restored field differs from the paused one in $differ pixels"
kill -0 "$game_pid" 2> /dev/null || fail "the game exited"
echo "ok: the restored field is the paused frame, with the program stopped"
