#!/usr/bin/env bash
# Under Wayland the game's window names the desktop entry as its application id, so that the
# shell shows the entry's name and icon. Run through on_wayland.sh; exits 77, a skip, without
# Qt's wayland plugin.
set -uo pipefail
program=${1:?usage: app_id.sh brinefall desktop-entry qt-plugin-dir}
entry=${2:?}
plugins=${3:?}
compgen -G "$plugins/platforms/libqwayland*" > /dev/null ||
    { echo "skipped: Qt's wayland platform plugin (qt6-wayland) is missing"; exit 77; }
expected=$(basename "$entry" .desktop)
. "$(dirname "$0")/../../e2e/lib.sh"
make_scratch
pid=""
stop_at_exit pid
# The client's side of the protocol, as libwayland logs it.
HOME=$work WAYLAND_DEBUG=client "$program" --seed 1 > "$work/out" 2> "$work/err" &
pid=$!
for _ in $(seq 400); do
    grep -q 'set_app_id' "$work/err" && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.05
done
got=$(grep -o 'set_app_id("[^"]*")' "$work/err" | head -1 | sed 's/^set_app_id("\(.*\)")$/\1/')
[[ $got == "$expected" ]] || { echo "FAIL: application id '$got', desktop entry '$expected'"; exit 1; }
echo "application id $got"
