#!/usr/bin/env bash
# The real game on a private sound server, under a private X server: the client library it
# opens once its window is up connects, and a charge dropped by real X input plays a stream on
# the server whose samples reach its null sink.
#   sound.sh path/to/brinefall
set -uo pipefail
game=${1:?usage: sound.sh path/to/brinefall}
. "$(dirname "$0")/x11.sh"
require_tools Xvfb xdotool pulseaudio pactl parec
make_scratch
fail_reports output

x11_start_server
# The sound tools' words are read below: untranslated, whatever the tester's locale.
export LC_ALL=C.UTF-8

# The server and every client of the test read and write nothing of the user's sound setup.
mkdir -m 700 "$work/pulse"
socket=$work/pulse/native
# (Started through env, which execs them: the ids of the background ones are theirs.)
pulse_home=(env HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse"
            PULSE_STATE_PATH="$work/pulse" PULSE_CONFIG_PATH="$work/pulse")
pa() { "${pulse_home[@]}" pactl -s "unix:$socket" "$@"; }

# -n: none of the system's modules; a null sink in the cues' own format, so that a cue's
# samples pass through as they are and the silence between is exact zeros.
stop_at_exit pulse_pid
"${pulse_home[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --realtime=no \
    --high-priority=no --log-level=error --disable-shm=yes \
    --load="module-null-sink sink_name=brinefall rate=22050 channels=1 format=s16le" \
    --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
    > "$work/pulse.log" 2>&1 &
pulse_pid=$!
until_true test -S "$socket" || fail "the sound server made no socket: $(tail -2 "$work/pulse.log")"

# What the server sees: its events from now on, and what its sink plays.
stop_at_exit events_pid
"${pulse_home[@]}" pactl -s "unix:$socket" subscribe > "$work/events.log" 2>&1 &
events_pid=$!
# Each pactl call is a client that comes and goes: once one is seen, the subscription holds.
probe_seen() { pa info > /dev/null && grep -q "on client" "$work/events.log"; }
until_true probe_seen || fail "no events from the sound server: $(tail -2 "$work/events.log")"
stop_at_exit recorder_pid
"${pulse_home[@]}" parec -s "unix:$socket" --device=brinefall.monitor --raw --format=s16le \
    --channels=1 --rate=22050 "$work/monitor.raw" 2> "$work/parec.log" &
recorder_pid=$!
recording() { [[ $(stat -c %s "$work/monitor.raw" 2> /dev/null || echo 0) -gt 4410 ]]; }
until_true recording || fail "nothing is recorded from the sink: $(tail -2 "$work/parec.log")"

PULSE_SERVER=unix:$socket launch_game "$game" --seed 1
wid=$(wait_window Brinefall 30) || fail "no window"
give_focus "$wid"
# The client library is opened once the window is up; its connection is the game's client on
# the server, given as long as the window was.
game_connected() { pa list clients | grep -qF 'application.name = "Brinefall"'; }
connected=0
for _ in $(seq 300); do
    game_connected && { connected=1; break; }
    sleep 0.1
done
((connected)) || fail "the game did not connect to the sound server"

# A stream was opened and something other than the sink's silence has been played since.
mark=$(stat -c %s "$work/monitor.raw")
sounded() {
    grep -q "Event 'new' on sink-input" "$work/events.log" &&
        (($(tail -c +$((mark + 1)) "$work/monitor.raw" | tr -d '\0' | head -c 1 | wc -c) > 0))
}
# A drop sounds only once its stream opens within a moment of the key: a loaded machine may
# lose one, so a few charges go down, each given two seconds.
xdotool key F2
drops=0 heard=0
while ((!heard && drops < 5)); do
    xdotool key space
    drops=$((drops + 1))
    for _ in $(seq 20); do
        sounded && { heard=1; break; }
        sleep 0.1
    done
done
((heard)) || fail "no cue reached the sound server after $drops drops" \
    "($(grep -c "on sink-input" "$work/events.log") stream events)"
game_alive || fail "the game exited"
grep -q 'Sanitizer\|runtime error' "$work/game.log" && fail "sanitizer report"
echo "ok: heard after $drops drops"
