#!/usr/bin/env bash
# The end-to-end library on its own, without an X server: the exit status survives the cleanup,
# registered processes are stopped newest first with their signals, a failed run keeps what it
# saw, a missing tool is a skip, the game is launched with the environment asked for, a
# profile's values are read back as written, and the play field's top is found in a picture.
#   lib_test.sh
set -uo pipefail
lib=$(cd "$(dirname "$0")" && pwd)/lib.sh
. "$lib"
# A folder of the test's own: its exit status must not depend on the cleanup under test.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
errors=0
check() {  # message command...
    local what=$1
    shift
    "$@" || { echo "FAIL: $what"; errors=$((errors + 1)); }
}

# A script of the library's: registers three processes, ends with status 3.
cat > "$work/run.sh" << 'EOF'
set -uo pipefail
. "$1"
log=$2
make_scratch
echo "$work" > "$log.work"
# A process that notes the TERM it gets; it is ready once its trap is set.
watcher() {
    bash -c 'trap "echo $0 TERM >> $1; exit 0" TERM
             touch "$1.$0"
             while :; do sleep 0.05; done' "$1" "$log" &
}
ready() { [[ -f $log.$1 ]]; }
watcher first; first=$!; stop_at_exit first
watcher second; second=$!; stop_at_exit second CONT TERM
sleep 1000 & third=$!; stop_at_exit third KILL
stop_at_exit first KILL
echo "$first $second $third" > "$log.pids"
until_true ready first && until_true ready second || exit 9
# Stopped, it keeps its TERM pending: without a CONT the cleanup would wait for ever.
kill -STOP "$second"
exit 3
EOF
timeout 30 bash "$work/run.sh" "$lib" "$work/signals"
check "the exit status after the cleanup is $? (not 3)" test $? == 3
read -r first second third < "$work/signals.pids"
gone() { ! kill -0 "$1" 2> /dev/null; }
for pid in $first $second $third; do
    check "process $pid outlived the cleanup" until_true gone "$pid"
done
check "stopped out of order or with other signals: $(tr '\n' ' ' < "$work/signals")" \
    test "$(cat "$work/signals")" == $'second TERM\nfirst TERM'
check "the scratch folder stayed" test ! -e "$(cat "$work/signals.work")"

# A failed run keeps its screenshots, logs and named files; a passed one keeps nothing.
for outcome in fail pass; do
    keep=$work/keep-$outcome
    mkdir -p "$keep"
    touch "$keep/old"
    out=$(bash -c '. "$1"; make_scratch; keep_failed_run "$2" "the traces" "$work/profile.conf"
                   touch "$work/a.png" "$work/game.log" "$work/profile.conf" "$work/other"
                   [[ $3 == fail ]] && fail "on purpose"; exit 0' _ "$lib" "$keep" "$outcome")
    if [[ $outcome == fail ]]; then
        check "a failed run said: $out" test "$out" == $'FAIL: on purpose\nthe traces kept in '"$keep"
        check "a failed run kept: $(ls "$keep" | tr '\n' ' ')" \
            test "$(ls "$keep" | tr '\n' ' ')" == "a.png game.log profile.conf "
    else
        check "a passed run said: $out" test -z "$out"
        check "a passed run left the keep folder" test ! -e "$keep"
    fi
done

out=$(bash -c '. "$1"; require_tools bash no-such-tool-here; echo ran on' _ "$lib")
check "a missing tool exited with $? (not 77)" test $? == 77
check "a missing tool said: $out" test "$out" == "skipped: no-such-tool-here is missing"

# The launch environment: "options | variable=value the game sees...". A game that prints it,
# and a launcher that runs it (twice with --append) and prints the log it was told of.
cat > "$work/game" << 'EOF'
#!/usr/bin/env bash
for v in LANG LC_ALL LC_MESSAGES WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY ASAN_OPTIONS; do
    echo "$v=${!v-unset}"
done
echo "HOME=${HOME#"$1"} XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR#"$1"} QT_QPA_PLATFORM=$QT_QPA_PLATFORM args=${*:2}"
EOF
chmod +x "$work/game"
cat > "$work/launch.sh" << 'EOF'
. "$1"
shift
make_scratch
options=("${@//WORK/$work}") log=$work/game.log
[[ " $* " == *" --log "* ]] && log=$work/other.log
launch_game "${options[@]}" "$game" "$work" --seed 4
wait "$game_pid"
if [[ " $* " == *" --append "* ]]; then
    launch_game "${options[@]}" "$game" "$work" again
    wait "$game_pid"
fi
cat "$log"
EOF
while IFS='|' read -r options expected; do
    out=$(LANG=zh_CN.UTF-8 LC_ALL=C.UTF-8 LC_MESSAGES=C WAYLAND_DISPLAY=wl-9 DISPLAY=:77 \
          XDG_CONFIG_HOME=/nowhere XDG_DATA_HOME=/nowhere ASAN_OPTIONS=abort_on_error=1 \
          game=$work/game bash "$work/launch.sh" "$lib" $options | tr '\n' ' ')
    for item in $expected; do
        check "launch_game $options: no \"$item\" in: $out" grep -qF -- " $item " <<< " $out "
    done
done << 'EOF'
|LANG=unset LC_ALL=unset LC_MESSAGES=unset WAYLAND_DISPLAY=unset XDG_CONFIG_HOME=unset XDG_DATA_HOME=unset DISPLAY=:77 ASAN_OPTIONS=detect_leaks=0 HOME=/home XDG_RUNTIME_DIR=/runtime QT_QPA_PLATFORM=xcb args=--seed
--keep-asan --unset DISPLAY|DISPLAY=unset XDG_CONFIG_HOME=unset ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
--log WORK/other.log|args=--seed
--append|args=--seed args=again
EOF
# A profile's values: the first line of the key itself, in any group, its value whole.
cat > "$work/profile.conf" << 'EOF'
[Window]
Scale=2
[Honor]
Name10=Ten
Name1=A=B c
XStage1=9
Stage1=20
Stage1=7
Points1=
EOF
while IFS='|' read -r key expected; do
    out=$(profile_value "$work/profile.conf" "$key")
    check "profile_value $key: \"$out\", not \"$expected\"" test "$out" == "$expected"
done << 'EOF'
Scale|2
Name1|A=B c
Name10|Ten
Stage1|20
Points1|
Stage|
Name.|
Missing|
EOF

# The play field's top in a screenshot: the first cyan row at x 2 within the first 200 rows, a
# failure where there is none (a grey picture, cyan only further down or beside that column).
. "$(dirname "$lib")/x11.sh"
if command -v convert > /dev/null; then
    while read -r what expected; do
        case $what in
            at37) convert -size 20x300 xc:grey -fill cyan -draw "rectangle 0,37 19,299" "$work/f.png" ;;
            below) convert -size 20x300 xc:grey -fill cyan -draw "rectangle 0,200 19,299" "$work/f.png" ;;
            beside) convert -size 20x300 xc:grey -fill cyan -draw "rectangle 3,10 19,299" "$work/f.png" ;;
            grey) convert -size 20x300 xc:grey "$work/f.png" ;;
        esac
        # "-" stands for a failure that printed nothing.
        out=$(field_top "$work/f.png") || out=-$out
        check "field_top $what gave \"$out\", not \"$expected\"" test "$out" == "$expected"
    done << 'EOF'
at37 37
below -
beside -
grey -
EOF
else
    echo "note: no convert, the field's top is not checked"
fi

((errors == 0)) || exit 1
echo "ok: exit status, stops, kept traces, skips, launch environments, profile values, field top"
