#!/usr/bin/env bash
# The real game under a private X server, driven by real X input: it starts, F2 starts a game,
# the right arrow moves the ship and space drops a charge, all seen in screenshots.
set -uo pipefail
game=${1:?usage: play.sh path/to/brinefall}
for tool in Xvfb xdotool import convert; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(tail -2 "$work/xvfb.log")"
export DISPLAY=:$(tr -dc 0-9 < "$work/display")

mkdir -m 700 "$work/home" "$work/runtime"
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 "$game" > "$work/game.log" 2>&1 &
game_pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brinefall$' | head -1)
[[ -n $wid ]] || fail "no window: $(tail -5 "$work/game.log")"
xdotool windowfocus --sync "$wid" 2> /dev/null || xdotool windowfocus "$wid"
sleep 0.5

shot() { import -window "$wid" "$work/$1.png" || fail "screenshot $1"; }
# "X R G B" of every pixel of one row.
row() { convert "$work/$1.png" -crop "500x1+0+$2" -depth 8 txt:- |
        awk -F'[(),:]' 'NR > 1 { printf "%d %d %d %d\n", $1, $4, $5, $6 }'; }

# The play field starts with the sky's first row, cyan, below the menu bar.
shot start
top=$(convert "$work/start.png" -crop "1x120+2+0" -depth 8 txt:- |
      awk -F'[(),:]' 'NR > 1 && $4 == 0 && $5 == 255 && $6 == 255 { print $2; exit }')
[[ -n $top ]] || fail "no play field in the window"

# Left end of the ship on its middle row: the first pixel that is not the sky there.
ship_x() {
    local y=$((top + 43))
    row "$1" "$y" |
        awk -v sky=$((4 * 43)) '!($2 == sky && $3 == 255 && $4 == 255) { print $1; exit }'
}
x0=$(ship_x start)
[[ -n $x0 ]] || fail "no ship before the game"

xdotool key F2
sleep 0.3
xdotool keydown Right
sleep 0.7
xdotool keyup Right
sleep 0.2
shot moved
x1=$(ship_x moved)
[[ -n $x1 ]] || fail "no ship after moving"
((x1 >= x0 + 30)) || fail "the ship did not move right: $x0 -> $x1"

# A charge sinks from the ship's middle: sea pixels there that are not the gradient.
off_sea() {  # shot y left: pixels of row y, x in left..left+14, that differ from the sea
    row "$1" $((top + $2)) | awk -v l="$3" -v g=$((195 - $2)) \
        '$1 >= l && $1 < l + 15 && !($2 == g && $3 == g && $4 == 255) { c++ } END { print c + 0 }'
}
charge_pixels() {  # shot ship_x
    local left=$(($2 - x0 + 218 + 25)) n=0 y
    for ((y = 60; y <= 100; y += 2)); do
        n=$((n + $(off_sea "$1" "$y" "$left")))
    done
    echo "$n"
}
before=$(charge_pixels moved "$x1")
((before == 0)) || fail "something already below the ship: $before pixels"
xdotool key space
# The charge crosses the band below the ship in about half a second; poll for it, since a
# loaded machine delivers the key and the ticks late.
after=0
for _ in $(seq 30); do
    sleep 0.1
    shot dropped
    xs=$(ship_x dropped)
    [[ -n $xs ]] || continue
    after=$(charge_pixels dropped "$xs")
    ((after > 5)) && break
done
((after > 5)) || fail "no charge below the ship: $after pixels"
kill -0 "$game_pid" 2> /dev/null || fail "the game exited"
echo "ok: field at y $top, ship $x0 -> $x1, charge $after pixels"
