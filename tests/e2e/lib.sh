# Sourced by the end-to-end scripts and the test wrappers: the tools a run needs, its scratch
# folder, the processes it started and stops by their ids, its failure, its polls, the game's
# launch with no locale and a home of its own, and the values of its profile.

# Exits 77, a skip, unless every tool is on the PATH.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
    done
}

# Processes to stop at the exit, newest first: "variable signal..." (the variable is read then,
# so that a process already stopped and cleared is left alone).
e2e_stops=()
# stop_at_exit VARIABLE [SIGNAL...]: the process whose id VARIABLE holds at the exit is sent
# each SIGNAL in turn (default TERM) and waited for. A variable is registered once.
stop_at_exit() {
    local e2e_entry
    for e2e_entry in "${e2e_stops[@]}"; do
        [[ ${e2e_entry%% *} == "$1" ]] && return 0
    done
    e2e_stops+=("$*")
}

# stop_process VARIABLE [SIGNAL...]: sends the process whose id VARIABLE holds each SIGNAL in
# turn (default TERM), waits for it and clears VARIABLE; nothing when VARIABLE is empty.
# (Locals are prefixed: VARIABLE is read and cleared through the caller's scope.)
stop_process() {
    local e2e_var=$1 e2e_pid=${!1:-}
    shift
    [[ -n $e2e_pid ]] || return 0
    (($# > 0)) || set -- TERM
    while (($# > 1)); do kill -"$1" "$e2e_pid" 2> /dev/null; shift; done
    kill -"$1" "$e2e_pid" 2> /dev/null && wait "$e2e_pid" 2> /dev/null
    printf -v "$e2e_var" %s ""
}

e2e_cleanup() {
    local e2e_i e2e_file
    for ((e2e_i = ${#e2e_stops[@]} - 1; e2e_i >= 0; e2e_i--)); do
        stop_process ${e2e_stops[e2e_i]}
    done
    # A run that failed once may not fail again: what it saw stays for reading.
    if ((failed)) && [[ -n $e2e_keep ]]; then
        mkdir -p "$e2e_keep"
        cp "$work"/*.png "$work"/*.log "$e2e_keep"/ 2> /dev/null
        for e2e_file in "${e2e_keep_files[@]}"; do
            [[ -f $e2e_file ]] && cp "$e2e_file" "$e2e_keep"/
        done
        echo "$e2e_keep_what kept in $e2e_keep"
    fi
    rm -rf "$work"
}

# The scratch folder $work, with a home and a runtime folder of the run's own, removed at the
# exit once the registered processes are stopped.
failed=0 e2e_keep="" e2e_keep_what="" e2e_keep_files=()
make_scratch() {
    work=$(mktemp -d)
    mkdir -m 700 "$work/home" "$work/runtime"
    trap e2e_cleanup EXIT
}

# keep_failed_run FOLDER WHAT [FILE...]: a failed or interrupted run leaves its screenshots, its
# logs and those FILEs that exist in FOLDER (emptied first) and says "WHAT kept in FOLDER".
# An empty FOLDER keeps nothing.
keep_failed_run() {
    e2e_keep=$1 e2e_keep_what=$2
    shift 2
    e2e_keep_files=("$@")
    [[ -n $e2e_keep ]] && rm -rf "$e2e_keep"
    trap 'failed=1; exit 143' TERM INT
}

# fail_reports WHAT...: what fail adds to its message: "time" (the seconds since the start),
# "screen" (a shot of the whole screen kept as failed-screen.png), "log" (the game's last five
# lines), "output" (the game's last twenty lines, marked as its output).
e2e_report_time=0 e2e_report_screen=0 e2e_report_log=""
fail_reports() {
    local what
    for what in "$@"; do
        case $what in
            time) e2e_report_time=1 ;;
            screen) e2e_report_screen=1 ;;
            log | output) e2e_report_log=$what ;;
        esac
    done
}

fail() {
    failed=1
    if ((e2e_report_time)); then echo "FAIL: $* (after ${SECONDS} s)"; else echo "FAIL: $*"; fi
    ((e2e_report_screen)) && [[ -n ${DISPLAY:-} ]] &&
        import -window root "$work/failed-screen.png" 2> /dev/null
    case $e2e_report_log in
        log) [[ -s $work/game.log ]] && tail -5 "$work/game.log" ;;
        output)
            echo "the game's last output:"
            tail -n 20 "$work/game.log" 2> /dev/null | sed 's/^/  | /'
            ;;
    esac
    exit 1
}

# Polls a command until it succeeds, for at most about ten seconds.
until_true() {
    local _
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

# launch_game [option...] GAME [ARG...]: the game in the background on the X server, with no
# locale at all, as on a bare system, its home $work/home and its runtime folder $work/runtime;
# sets game_pid and registers it to be stopped at the exit. The XDG configuration and data
# folders are unset, so that the profile and the replays are under that home whatever the
# caller's environment says. Options:
#   --unset VAR       VAR unset too
#   --log FILE        the output to FILE instead of $work/game.log; --append adds to it
#   --stop SIGNALS    the signals that stop it at the exit, comma-separated (default TERM)
#   --keep-asan       the caller's ASAN_OPTIONS stay, with leak checks off; otherwise leak
#                     checks off is all they say
launch_game() {
    local log=$work/game.log append=0 stop=TERM asan=detect_leaks=0
    local unset=(-u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u WAYLAND_DISPLAY
                 -u XDG_CONFIG_HOME -u XDG_DATA_HOME)
    while [[ ${1:-} == --* ]]; do
        case $1 in
            --unset) unset+=(-u "$2"); shift ;;
            --log) log=$2; shift ;;
            --append) append=1 ;;
            --stop) stop=$2; shift ;;
            --keep-asan) asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" ;;
        esac
        shift
    done
    stop_at_exit game_pid ${stop//,/ }
    if ((append)); then
        env "${unset[@]}" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
            ASAN_OPTIONS="$asan" "$@" >> "$log" 2>&1 &
    else
        env "${unset[@]}" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
            ASAN_OPTIONS="$asan" "$@" > "$log" 2>&1 &
    fi
    game_pid=$!
}

# profile_value FILE KEY: the value of the first line "KEY=..." in FILE, whatever its group, as
# written (an "=" in it included); nothing where there is no such line.
profile_value() {
    awk -v k="$2" 'index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$1"
}
