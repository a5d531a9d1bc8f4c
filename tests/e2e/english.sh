#!/usr/bin/env bash
# The real game under a private X server, switched to English through its options dialog with
# real X input, without a restart: a game played and ended shows its banner in English, glyph
# for glyph where the world draws it, and the next run starts in English.
set -uo pipefail
game=${1:?usage: english.sh path/to/brinefall path/to/brinefall_text_ink}
ink=${2:?}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool import
make_scratch
fail_reports log

x11_start_server 1280x1024x24
start_game() {
    launch_game --append "$game" --seed 3
    wid=$(game_class_window)
    [[ -n $wid ]] || fail "no window"
}
# The field's top: the first row of the sky, cyan, below the menu bar.
top=""
find_top() {
    for _ in $(seq 50); do
        import -window "$wid" "$work/shot.png" 2> /dev/null && top=$(field_top "$work/shot.png")
        [[ -n $top ]] && return
        sleep 0.1
    done
    fail "no play field"
}
shows() {  # x y text: polls until the field shows the text where the world draws it
    for _ in $(seq 60); do
        import -window "$wid" "$work/shot.png" 2> /dev/null &&
            "$ink" "$work/shot.png" 0 "$top" "$1" "$2" "$3" > /dev/null && return 0
        sleep 0.1
    done
    return 1
}

start_game
find_top
shows 250 130 "按 F2 键开始游戏" || fail "no Chinese start prompt"
# The menu bar by the keyboard: Alt, then left from the first item to the last, the options.
xdotool key --delay 150 alt Left Return
settings=""
for _ in $(seq 50); do
    settings=$(x11_window "$game_pid" "设置") && break
    sleep 0.1
done
[[ -n $settings ]] || fail "the options dialog did not open"
# The language list has the focus: English is the next entry.
xdotool key --delay 150 Down Return
find_top
shows 250 130 "Press F2 to start" || fail "the start prompt is not in English after the switch"

# Play a little, then end the game: its banner in English.
xdotool key F2
xdotool keydown Right
sleep 0.5
xdotool keyup Right key space
sleep 0.5
xdotool key F4
shows 250 130 "Game over" || fail "the game-over banner's first line is not the English text"
shows 250 180 "Press F2 to play again" || fail "the banner's second line is not the English text"
shows 250 130 "游戏结束" && fail "the Chinese banner is still there"

# Remembered: the next run opens in English.
stop_process game_pid
start_game
find_top
shows 250 130 "Press F2 to start" || fail "the next run is not in English"
echo "ok: switched to English at once, the banners in English, remembered"
