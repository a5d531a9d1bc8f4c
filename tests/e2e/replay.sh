#!/usr/bin/env bash
# A game by real X input, under a private X server and a small window manager, with an empty
# home: the hidden stage selection starts it at stage 20, a scripted player drops charges until
# the last ship is lost, and a name goes into the honor roll. The replay the window wrote is
# then proven by re-simulation: brinefall-sim --verify must give the points and stage the honor
# roll shows; and brinefall --replay opens it in a window marked as a replay.
#
#   replay.sh path/to/brinefall path/to/brinefall-sim
set -uo pipefail
game=${1:?usage: replay.sh path/to/brinefall path/to/brinefall-sim}
sim=${2:?usage: replay.sh path/to/brinefall path/to/brinefall-sim}
bound=150
. "$(dirname "$0")/x11.sh"
require_tools Xvfb openbox xdotool xprop

make_scratch
home=$work/home
profile=$home/.config/Quillmoss/brinefall.conf
replays=$home/.local/share/Quillmoss/brinefall/replays
game_pid=""
fail_reports time log
deadline=$((SECONDS + bound))

x11_start_server
# The window manager closes the active window on Alt+F4.
x11_start_wm '<keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>'

export LC_ALL=C.UTF-8
# The profile and the replays are under the empty home.
run_game() { launch_game --keep-asan --stop KILL "$game" "$@"; }

run_game --seed 3
wid=$(wait_window Brinefall 30) || fail "no game window"
wait_focus "$wid" Brinefall
xdotool key F2 d i v e r
select=$(wait_window 选择关数 10) || fail "D I V E R during play opened no stage selection"
wait_focus "$select" 选择关数
xdotool key ctrl+a
xdotool type 20
xdotool key Return
wait_gone 选择关数 5
wait_focus "$wid" Brinefall
end=$((SECONDS + 100))
until entry=$(find_window '恭喜！') && [[ -n $entry ]]; do
    game_alive || fail "the game exited during play"
    ((SECONDS < end)) || fail "no name entry after 100 s of play"
    xdotool key z space x
    sleep 0.1
done
wait_focus "$entry" 恭喜！
# Over a second under the name entry: digests are taken in the ticks that run under it.
sleep 1.5
xdotool key ctrl+a
xdotool type "Replay E2E"
xdotool key Return
roll=$(wait_window 荣誉榜 10) || fail "no honor roll after the name entry"
wait_focus "$roll" 荣誉榜
xdotool key Return
wait_gone 荣誉榜 5
wait_focus "$wid" Brinefall
close_game

# What the honor roll shows is the profile's row.
i=$(grep -m1 -xE "Name[0-9]=Replay E2E" "$profile" | cut -c5)
[[ -n $i ]] || fail "no row named \"Replay E2E\" in the profile"
stage=$(profile_value "$profile" "Stage$i") points=$(profile_value "$profile" "Points$i")
echo "honor roll: \"Replay E2E\", stage $stage, $points points"
[[ -f $replays/honor-links ]] || fail "no replay links in $replays: $(ls -la "$replays" 2>&1)"
file=$(awk -F'\t' -v p="$points" -v s="$stage" '$1 == p && $2 == s && $4 == "Replay%20E2E" { print $5 }' \
       "$replays/honor-links" | tail -1)
[[ -n $file && -f $replays/$file ]] || fail "the row has no replay: $(cat "$replays/honor-links")"
out=$("$sim" --verify "$replays/$file")
rc=$?
echo "brinefall-sim --verify: $out"
((rc == 0)) || fail "verification exited with $rc"
[[ $out == "verified points=$points stage=$stage "*'ending=game-over name="Replay E2E"'* ]] ||
    fail "the verified result is not the honor roll's"

# Watching it: a window marked as a replay, which changes nothing in the profile.
written=$(stat -c %y "$profile")
run_game --replay "$replays/$file"
title="Brinefall — 回放 1×"
wid=$(wait_window "$title" 30) || fail "no replay window titled \"$title\""
wait_focus "$wid" "$title"
xdotool key 8 F2 space period space
sleep 1
game_alive || fail "the replay window exited: $(cat "$work/game.log")"
close_game
[[ $(stat -c %y "$profile") == "$written" ]] || fail "watching a replay wrote the profile"
echo "ok: a game by real X input verified by re-simulation, in ${SECONDS} s"
