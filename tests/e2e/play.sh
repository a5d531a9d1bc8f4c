#!/usr/bin/env bash
# The real game under a private X server, driven by real X input: it starts, F2 starts a game,
# the right arrow moves the ship and space drops a charge, all seen in screenshots.
#   play.sh path/to/brinefall [folder that keeps the screenshots and logs of a failed run]
set -uo pipefail
game=${1:?usage: play.sh path/to/brinefall [keep-folder]}
keep=${2:-}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool import convert
make_scratch
keep_failed_run "$keep" "screenshots and the game's output"
fail_reports screen output

x11_start_server

# The tools read titles in UTF-8; the game runs with no locale at all, as on a bare system.
export LC_ALL=C.UTF-8
launch_game "$game" --seed 1

wid=$(wait_window Brinefall 30) || fail "no window: $(tail -5 "$work/game.log")"
give_focus "$wid"

shot() { import -window "$wid" "$work/$1.png" || fail "screenshot $1"; }
# "X R G B" of every pixel of one row.
row() { convert "$work/$1.png" -crop "500x1+0+$2" -depth 8 txt:- |
        awk -F'[(),:]' 'NR > 1 { printf "%d %d %d %d\n", $1, $4, $5, $6 }'; }

# Left end of the ship on its middle row: the first pixel that is not the sky there.
ship_x() {
    local y=$((top + 43))
    row "$1" "$y" |
        awk -v sky=$((4 * 43)) '!($2 == sky && $3 == 255 && $4 == 255) { print $1; exit }'
}
# The play field starts with the sky's first row, cyan, below the menu bar. The window can
# show its sky a moment before the world's first frame is up: the ship is waited for too.
top="" x0=""
for _ in $(seq 100); do
    shot start
    top=$(field_top "$work/start.png")
    [[ -n $top ]] && x0=$(ship_x start)
    [[ -n $x0 ]] && break
    sleep 0.1
done
[[ -n $top ]] || fail "no play field in the window"
[[ -n $x0 ]] || fail "no ship before the game"

# Keys arrive in order, so the game has started before the arrow goes down; the arrow is held
# until the ship has gone 30 pixels, however slowly a loaded machine ticks.
xdotool key F2 keydown Right
x1=""
for _ in $(seq 100); do
    shot moved
    x1=$(ship_x moved)
    [[ -n $x1 ]] && ((x1 >= x0 + 30)) && break
    sleep 0.1
done
xdotool keyup Right
[[ -n $x1 ]] || fail "no ship after moving"
((x1 >= x0 + 30)) || fail "the ship did not move right: $x0 -> $x1"
# Where it stopped: two shots in a row agree.
for _ in $(seq 50); do
    sleep 0.1
    shot moved
    x2=$(ship_x moved)
    [[ $x2 == "$x1" ]] && break
    x1=$x2
done
[[ -n $x1 ]] || fail "no ship after the arrow was let go"

# A charge sinks from the ship's middle: pixels of the band below it, 15 wide and rows 60..100,
# that are not the sea's gradient there. One crop per shot, so that a poll is quick enough not
# to miss the charge on a loaded machine.
charge_pixels() {  # shot ship_x
    local left=$(($2 - x0 + 218 + 25))
    convert "$work/$1.png" -crop "15x41+$left+$((top + 60))" -depth 8 txt:- |
        awk -F'[(),:]' 'NR > 1 { y = $2 + 60; g = 195 - y
                                 if (y % 2 == 0 && !($4 == g && $5 == g && $6 == 255)) c++ }
                        END { print c + 0 }'
}
before=$(charge_pixels moved "$x1")
((before == 0)) || fail "something already below the ship: $before pixels"
# A charge crosses the band below the ship in about half a second (14 ticks). On a loaded
# machine one poll, a screenshot and two crops, can take as long, so that a single charge may
# pass between two shots: up to five charges are dropped, each watched for 15 polls.
after=0 drops=0
while ((after <= 5 && drops < 5)); do
    xdotool key space
    drops=$((drops + 1))
    for _ in $(seq 15); do
        sleep 0.1
        shot dropped
        xs=$(ship_x dropped)
        [[ -n $xs ]] || continue
        after=$(charge_pixels dropped "$xs")
        ((after > 5)) && break
    done
done
((after > 5)) || fail "no charge below the ship after $drops drops: $after pixels"
game_alive || fail "the game exited"
echo "ok: field at y $top, ship $x0 -> $x1, charge $after pixels (drop $drops)"
