#!/usr/bin/env bash
# The real game at 2x under a private X server with real X input: Ctrl+= doubles the field, the
# picture of a paused game is the 1x frame with every pixel doubled, and a new run opens at the remembered scale.
set -uo pipefail
game=${1:?usage: scale.sh path/to/brinefall}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool xwininfo import convert compare
make_scratch

game_pid=""
stop_game() { stop_process game_pid; }

x11_start_server 1280x1024x24

wid=""
start_game() {  # args for the game
    launch_game --append "$game" --seed 5 "$@"
    wid=$(game_class_window)
    [[ -n $wid ]] || fail "no window: $(tail -5 "$work/game.log")"
}
width() { xwininfo -id "$wid" | awk '/Width:/ { print $2 }'; }
shoot() {  # name: polls until the field shows, leaves its top in $top
    top=""
    for _ in $(seq 50); do
        import -window "$wid" "$work/$1.png" 2> /dev/null && top=$(field_top "$work/$1.png")
        [[ -n $top ]] && return
        sleep 0.1
    done
    fail "no play field in $1"
}

# A paused game keeps one frame on the window, so the two shots show the same frame.
start_game
give_focus "$wid"
xdotool key F2 F3
# The pause message, yellow, in the field's rows 160..180.
paused() {
    convert "$1" -crop "500x20+0+$((top + 160))" -depth 8 txt:- |
        awk -F'[(),:]' 'NR > 1 && $4 == 255 && $5 == 255 && $6 == 0 { n++ } END { exit !(n > 20) }'
}
for _ in $(seq 50); do
    shoot one
    paused "$work/one.png" && break
    sleep 0.1
done
paused "$work/one.png" || fail "F2 F3 did not pause a game"
convert "$work/one.png" -crop "500x350+0+$top" +repage "$work/one-field.png"

xdotool key ctrl+equal
for _ in $(seq 50); do [[ $(width) == 1000 ]] && break; sleep 0.1; done
[[ $(width) == 1000 ]] || fail "Ctrl+= left the window $(width) wide"
# The window may grow before its new picture arrives: poll for the picture.
doubled() {
    shoot two
    convert "$work/two.png" -crop "1000x700+0+$top" +repage "$work/two-field.png"
    # Every 2 x 2 block one colour: nearest-neighbour, nothing smoothed.
    convert "$work/two-field.png" -sample 50% "$work/two-half.png"
    convert "$work/two-half.png" -sample 200% "$work/two-again.png"
    blocks=$(compare -metric AE "$work/two-field.png" "$work/two-again.png" null: 2>&1)
    same=$(compare -metric AE "$work/one-field.png" "$work/two-half.png" null: 2>&1)
    [[ $blocks == 0 && $same == 0 ]]
}
for _ in $(seq 30); do doubled && break; sleep 0.1; done
[[ $blocks == 0 ]] || fail "$blocks pixels differ from their 2 x 2 block"
[[ $same == 0 ]] || fail "the 2x field is not the 1x frame doubled: $same pixels differ"
stop_game

# A new run opens at the remembered scale; one asked for that does not fit is lowered.
start_game
for _ in $(seq 50); do [[ $(width) == 1000 ]] && break; sleep 0.1; done
[[ $(width) == 1000 ]] || fail "the new run is $(width) wide, not the remembered 2x"
stop_game
start_game --scale 3
[[ $(width) == 1000 ]] || fail "--scale 3 on a 1280-wide screen gave $(width)"
stop_game
launch_game --append "$game" --scale 9
wait "$game_pid" && fail "--scale 9 was taken"
game_pid=""
echo "ok: field at 2x is the 1x frame doubled, scale remembered"
