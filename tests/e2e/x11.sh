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

# openbox, once it manages the screen. It gives new windows the focus and leaves it where it is
# when the pointer moves; the arguments are further elements of its configuration.
x11_start_wm() {
    local _
    mkdir -p -m 700 "$work/wm" "$work/wm-runtime"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<openbox_config xmlns="http://openbox.org/3.4/rc">'
        echo '  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>'
        (($# == 0)) || printf '  %s\n' "$@"
        echo '</openbox_config>'
    } > "$work/openbox.xml"
    stop_at_exit wm_pid
    HOME=$work/wm XDG_RUNTIME_DIR=$work/wm-runtime openbox --config-file "$work/openbox.xml" \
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

# The top of the play field in the screenshot $1: the first of its first 200 rows that is the
# sky's first row (cyan) at x 2; fails, printing nothing, until the field is shown. (The pixels
# are read whole first: a reader that stops early would make a pipe's status a matter of timing.)
field_top() {
    local pixels
    pixels=$(convert "$1" -crop "1x200+2+0" -depth 8 txt:-) || return 1
    awk -F'[(),:]' 'NR > 1 && $4 == 0 && $5 == 255 && $6 == 255 { print $2; found = 1; exit }
                    END { exit !found }' <<< "$pixels"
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
# The first visible window of the game's class, waited for up to 30 s; prints its id.
game_class_window() {
    timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" --class brinefall | head -1
}
# Gives the window $1 the focus itself: for a server with no window manager, or one that does
# not give it. --sync waits for the focus without end; a window that never reports it gets it
# plainly.
give_focus() {
    timeout 10 xdotool windowfocus --sync "$1" 2> /dev/null || xdotool windowfocus "$1"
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
