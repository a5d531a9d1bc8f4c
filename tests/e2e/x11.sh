# Sourced by the end-to-end scripts: a private X server and window manager, and the game's
# windows found by its process id and UTF-8 title, which no locale changes. Both are stopped by
# their ids at the exit; the caller makes its scratch folder ($work) first.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A private Xvfb on a display of its own choosing, with a screen of $1 (default 1024x768x24)
# and the further server options that follow; exports DISPLAY.
x11_start_server() {
    local _ screen=${1:-1024x768x24}
    shift $(($# > 0))
    stop_at_exit xvfb_pid
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3> "$work/display" \
        > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
    [[ -s $work/display ]] || fail "Xvfb did not start: $(tail -2 "$work/xvfb.log")"
    DISPLAY=:$(tr -dc 0-9 < "$work/display")
    export DISPLAY
}

# openbox with the configuration file $1, once it manages the screen.
x11_start_wm() {
    local _
    mkdir -p -m 700 "$work/wm" "$work/wm-runtime"
    stop_at_exit wm_pid
    HOME=$work/wm XDG_RUNTIME_DIR=$work/wm-runtime openbox --config-file "$1" \
        > "$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "openbox did not start: $(tail -2 "$work/openbox.log")"
}

# The visible window of process $1 whose _NET_WM_NAME is exactly $2; prints its id.
x11_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2> /dev/null); do
        if [[ $(xprop -id "$w" -notype _NET_WM_NAME 2> /dev/null) == "_NET_WM_NAME = \"$2\"" ]]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# The game's windows and its end, for scripts that start it with launch_game: the run's
# $deadline, where set, bounds every wait for a window too.
game_alive() { [[ -n $game_pid ]] && kill -0 "$game_pid" 2> /dev/null; }
find_window() { game_alive && x11_window "$game_pid" "$1"; }
# Polls for a visible window with exactly the title $1, for $2 seconds; prints its id.
wait_window() {
    local end=$((SECONDS + $2)) w
    while :; do
        w=$(find_window "$1")
        [[ -n $w ]] && { echo "$w"; return 0; }
        game_alive && ((SECONDS < end && SECONDS < ${deadline:-end})) || return 1
        sleep 0.1
    done
}
wait_gone() {
    local end=$((SECONDS + $2))
    while [[ -n $(find_window "$1") ]]; do
        ((SECONDS < end)) || fail "the window \"$1\" stayed open"
        sleep 0.1
    done
}
# Keys go to the window that has the focus: wait until the window manager gave it.
wait_focus() {
    local end=$((SECONDS + 5))
    until [[ $(xdotool getwindowfocus 2> /dev/null) == "$1" ]]; do
        ((SECONDS < end)) || fail "the window \"$2\" did not get the focus"
        sleep 0.05
    done
}
# Closes the game's window (Alt+F4, bound to Close in the window manager); the game must end
# on its own with status 0 and no sanitizer report in $work/game.log.
close_game() {
    xdotool key alt+F4
    local rc _
    for _ in $(seq 150); do game_alive || break; sleep 0.1; done
    game_alive && fail "the game did not exit after its window was closed"
    wait "$game_pid"
    rc=$?
    game_pid=""
    ((rc == 0)) || fail "the closed game exited with $rc"
    if grep -q 'Sanitizer\|runtime error' "$work/game.log"; then
        fail "sanitizer report: $(cat "$work/game.log")"
    fi
}
