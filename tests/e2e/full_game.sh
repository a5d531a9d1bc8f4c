#!/usr/bin/env bash
# A whole game by real X input, under a private X server and a small window manager, with an
# empty home: the hidden stage selection starts it at stage 20, a scripted player drops charges
# and stands still until the last ship is lost, a name goes into the honor roll, and the result
# survives both a closed window and a killed process.
#
#   full_game.sh path/to/brinefall [folder that keeps the screenshots of a failed run]
set -uo pipefail
game=${1:?usage: full_game.sh path/to/brinefall [keep-folder]}
keep=${2:-}
bound=150
. "$(dirname "$0")/x11.sh"
require_tools Xvfb openbox xdotool xprop import convert identify

make_scratch
home=$work/home
profile=$home/.config/Quillmoss/brinefall.conf
game_pid=""
keep_failed_run "$keep" "screenshots, logs and profile" "$profile"
fail_reports time screen log
deadline=$((SECONDS + bound))
in_time() { ((SECONDS < deadline)) || fail "over the ${bound} s bound while $1"; }

x11_start_server

# The window manager closes the active window on Alt+F4.
x11_start_wm '<keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>'

# The tools read titles in UTF-8; the game runs with no locale at all, as on a bare system.
export LC_ALL=C.UTF-8
shot() { import -window "$1" "$work/$2.png" 2> /dev/null || fail "screenshot $2"; }
# A dialog is shot once two shots in a row agree, so that it is painted in full.
settled_shot() {
    shot "$1" "$2"
    for _ in $(seq 30); do
        sleep 0.1
        shot "$1" "$2.next"
        [[ -z $(differing_rows "$2" "$2.next") ]] && { rm "$work/$2.next.png"; return; }
        mv "$work/$2.next.png" "$work/$2.png"
    done
    fail "the window of $2 kept changing"
}

log_n=0
start_game() {
    log_n=$((log_n + 1))
    # The profile is under the empty home.
    launch_game --log "$work/game$log_n.log" --keep-asan --stop KILL "$game" --seed "$log_n"
    ln -sf "game$log_n.log" "$work/game.log"
    wid=$(wait_window Brinefall 30) || fail "start $log_n: no game window"
    wait_focus "$wid" Brinefall
}

# The seven menu items are the seven runs of dark pixels in the menu bar; the fifth is the honor
# roll. The bar ends where the play field's first sky row (cyan) begins.
open_honor_roll() {
    # The pointer off every window: no hover highlight in the menu bar or the dialog.
    xdotool mousemove 1015 760
    local top spans x _
    for _ in $(seq 20); do
        shot "$wid" "menu$log_n"
        top=$(field_top "$work/menu$log_n.png")
        [[ -n $top ]] && spans=$(convert "$work/menu$log_n.png" -crop "500x$top+0+0" -depth 8 txt:- |
            awk -F'[(),:]' 'NR > 1 && $4 < 160 { ink[$1] = 1 }
                END { s = -1; for (x = 0; x < 500; x++) if (ink[x]) {
                          if (s >= 0 && x - e > 6) { print s, e; s = -1 }
                          if (s < 0) s = x; e = x }
                      if (s >= 0) print s, e }')
        [[ -n $top ]] && (($(wc -l <<< "$spans") == 7)) && break
        sleep 0.1
    done
    [[ -n $top ]] || fail "no play field below the menu bar"
    (($(wc -l <<< "$spans") == 7)) || fail "the menu bar does not show seven items: $spans"
    x=$(sed -n 5p <<< "$spans" | awk '{ print int(($1 + $2) / 2) }')
    xdotool mousemove --window "$wid" "$x" $((top / 2)) click 1 mousemove 1015 760
    roll=$(wait_window 荣誉榜 10) || fail "the menu item at x $x opened no honor roll"
    wait_focus "$roll" 荣誉榜
}

# Plays one game from the stage selection to the name entry; prints nothing, sets $entry.
play_to_name_entry() {
    # Keys arrive in order: the game has started when D I V E R comes.
    xdotool key F2 d i v e r
    local select
    select=$(wait_window 选择关数 10) || fail "D I V E R during play opened no stage selection"
    wait_focus "$select" 选择关数
    # The legacy title too reads right for window managers that show it.
    [[ $(xprop -id "$select" -notype WM_NAME) == 'WM_NAME = "选择关数"' ]] ||
        fail "the stage selection's WM_NAME: $(xprop -id "$select" WM_NAME)"
    xdotool key ctrl+a
    xdotool type 20
    xdotool key Return
    wait_gone 选择关数 5
    wait_focus "$wid" Brinefall
    # Bow, middle and stern charges now and then, and never a step aside.
    local end=$((SECONDS + 100))
    entry=""
    until entry=$(find_window '恭喜！') && [[ -n $entry ]]; do
        game_alive || fail "the game exited during play"
        ((SECONDS < end)) || fail "no name entry after 100 s of play (a game over with 0 points?)"
        in_time "playing"
        xdotool key z space x
        sleep 0.1
    done
    wait_focus "$entry" 恭喜！
}

enter_name() {
    # The field is preset with the name of the row the result takes: replace it.
    xdotool key ctrl+a
    xdotool type "$1"
    xdotool key Return mousemove 1015 760
    roll=$(wait_window 荣誉榜 10) || fail "no honor roll after the name entry"
    wait_focus "$roll" 荣誉榜
}

# Checks the profile row that holds this name: stage 20, points above 0, today's date.
check_row() {
    [[ -f $profile ]] || fail "no profile at $profile"
    grep -qFx '[%U8363%U8A89%U699C%U524D10%U540D]' "$profile" ||
        fail "the profile has no honor-roll section: $(head -1 "$profile")"
    local i stage points date
    i=$(grep -m1 -xE "Name[0-9]=$1" "$profile" | cut -c5)
    [[ -n $i ]] || fail "no row named \"$1\" in the profile"
    stage=$(profile_value "$profile" "Stage$i") points=$(profile_value "$profile" "Points$i")
    date=$(profile_value "$profile" "Date$i")
    [[ $stage == 20 ]] || fail "row $i: stage \"$stage\", not 20"
    if ! [[ $points =~ ^[0-9]+$ ]] || ((points == 0)); then fail "row $i: points \"$points\""; fi
    [[ $date == "$day_before" || $date == $(date +%d/%m/%Y) ]] || fail "row $i: date \"$date\""
    echo "row $i: \"$1\", stage $stage, $points points, $date"
}

same_size() {
    [[ $(identify -format %wx%h "$work/$1.png") == $(identify -format %wx%h "$work/$2.png") ]] ||
        fail "the honor rolls $1 and $2 differ in size"
}
# The rows of pixels in which two honor-roll screenshots differ, as "first last", or nothing.
differing_rows() {
    convert "$work/$1.png" "$work/$2.png" -compose difference -composite -threshold 0 \
        -format '%@' info: 2> /dev/null | awk -F'[x+]' '$1 > 0 { print $4, $4 + $2 - 1 }'
}
# The two screenshots differ, only within table rows first..last, and down into row last.
# A table row is 12 dialog units high, from 21 of the dialog's 177.
check_rows_changed() {
    local h first last
    same_size "$1" "$2"
    h=$(identify -format %h "$work/$2.png")
    read -r first last <<< "$(differing_rows "$1" "$2")"
    [[ -n $first ]] || fail "$2 shows the same table as $1"
    ((first >= (21 + 12 * $3) * h / 177 && last < (33 + 12 * $4) * h / 177)) ||
        fail "$2 differs from $1 in pixel rows $first..$last, outside table rows $3..$4"
    ((last >= (21 + 12 * $4) * h / 177)) || fail "$2 shows table row $4 as $1 does"
}

# First run: the empty table from the menu, then a game entered as "E2E Tester".
start_game
open_honor_roll
settled_shot "$roll" empty
xdotool key Escape
wait_gone 荣誉榜 5
[[ -f $profile ]] && fail "an unchanged table was written"
wait_focus "$wid" Brinefall
day_before=$(date +%d/%m/%Y)
t0=$SECONDS
play_to_name_entry
echo "game 1 over after $((SECONDS - t0)) s"
enter_name "E2E Tester"
settled_shot "$roll" entered
check_row "E2E Tester"
xdotool key Return
wait_gone 荣誉榜 5
wait_focus "$wid" Brinefall

# The window's close box (through the window manager) ends the process normally.
close_game
check_row "E2E Tester"

# Second run: the row is there; then another game, killed right after its entry.
start_game
open_honor_roll
settled_shot "$roll" restarted
check_rows_changed empty restarted 0 0
same_size entered restarted
[[ -z $(differing_rows entered restarted) ]] ||
    fail "the honor roll after a restart differs from the one shown after the entry"
xdotool key Escape
wait_gone 荣誉榜 5
wait_focus "$wid" Brinefall
t0=$SECONDS
play_to_name_entry
echo "game 2 over after $((SECONDS - t0)) s"
enter_name "E2E Killed"
stop_process game_pid KILL
check_row "E2E Killed"
check_row "E2E Tester"

# Third run: both rows are shown; the new one took row 0 or 1.
start_game
open_honor_roll
settled_shot "$roll" after_kill
check_rows_changed restarted after_kill 0 1
xdotool key Escape
wait_gone 荣誉榜 5
wait_focus "$wid" Brinefall
written=$(stat -c %y "$profile")
close_game
[[ $(stat -c %y "$profile") == "$written" ]] || fail "an unchanged table was written at the close"
echo "ok: two whole games, their rows kept after a close and after SIGKILL, in ${SECONDS} s"
