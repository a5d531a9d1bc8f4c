#!/usr/bin/env bash
# The game beside its floor (an empty Qt window with a 35 ms timer), the X11 and Wayland paths
# beside each other, and a finished game of another make, in interleaved rounds: each figure
# is the median of its rounds, and the ratios the budgets speak of are printed from them.
#
#   bench/side_by_side.sh [--rounds n] [--seconds s] [--before build-dir] build-dir
#
# build-dir is a release build with -DBRINEFALL_BENCH=ON. A game in progress is the bench's
# brinefall_play (the window played by the headless runner's bot, seed 1); the title screen
# (boats crossing, seed 1) is the game itself. --before adds another build's game beside it.
# Needs the measuring tools (MEASURE_TOOLS, default /work/shared/tools), Xvfb, Weston and,
# for the reference rows, xgalaga and xev.
set -uo pipefail
rounds=3 seconds=10 before=""
while (( $# > 1 )); do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --before) before=$2; shift 2 ;;
        *) break ;;
    esac
done
build=${1:?usage: side_by_side.sh [--rounds n] [--seconds s] [--before build-dir] build-dir}
tools=${MEASURE_TOOLS:-/work/shared/tools}
x11="$tools/measure-window-app -s $seconds --settle 2"
wl="$tools/wl-measure --pixman -s $seconds"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
home=$out/home
mkdir -p "$home"

# name, then the command line that measures it
cases=(
    "x11_floor|$x11 -- $build/bench/floor/brinefall_floor"
    "x11_play|$x11 -- $build/bench/play/brinefall_play --seed 1"
    "x11_play_qt|$x11 -- env BRINEFALL_PRESENT=qt $build/bench/play/brinefall_play --seed 1"
    "x11_title|$x11 --no-dbus -- env HOME=$home $build/app/brinefall --seed 1"
    "wl_play|$wl -- $build/bench/play/brinefall_play --seed 1"
    "wl_play_qt|$wl -- env BRINEFALL_PRESENT=qt $build/bench/play/brinefall_play --seed 1"
    "wl_title|$wl -- env HOME=$home $build/app/brinefall --seed 1"
    "wl_floor|$wl -- $build/bench/floor/brinefall_floor"
)
if command -v xgalaga > /dev/null || [[ -x /usr/games/xgalaga ]]; then
    cases+=("xgalaga|$x11 --keys k --after 2 -- /usr/games/xgalaga -window")
fi
# A bare Xlib window: what the measuring itself adds to exec-to-first-window.
if command -v xev > /dev/null; then
    cases+=("x11_xev|$tools/measure-window-app -s 0.5 --settle 0 --no-dbus -- xev")
fi
if [[ -n $before ]]; then
    cases+=(
        "before_x11_play|$x11 -- $before/bench/play/brinefall_play --seed 1"
        "before_x11_title|$x11 --no-dbus -- env HOME=$home $before/app/brinefall --seed 1"
        "before_wl_play|$wl -- $before/bench/play/brinefall_play --seed 1"
        "before_wl_title|$wl -- env HOME=$home $before/app/brinefall --seed 1"
    )
fi

for (( r = 1; r <= rounds; r++ )); do
    for c in "${cases[@]}"; do
        name=${c%%|*}
        line=$(${c#*|} 2> /dev/null | tail -1)
        echo "$name $line" >> "$out/lines"
        echo "round $r $name $line" >&2
    done
done

python3 - "$out/lines" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, *fields = line.split()
    kv = dict(f.split("=", 1) for f in fields if "=" in f)
    if kv.get("status") != "ok":
        continue
    runs.setdefault(name, []).append(kv)

def med(name, key):
    vals = [float(r[key]) for r in runs.get(name, []) if r.get(key, "-") not in ("-", "")]
    return statistics.median(vals) if vals else float("nan")

# Exec to the first window mapped: measured on X11 only.
def startup(name):
    value = med(name, "startup_ms")
    return "-" if value != value else f"{value:.0f}"

print(f"{'case':18} {'cpu %':>7} {'server %':>9} {'rss MB':>7} {'startup ms':>10} {'runs':>5}")
for name in runs:
    server = "weston_cpu_pct" if name.startswith(("wl", "before_wl")) else "xvfb_cpu_pct"
    print(f"{name:18} {med(name, 'cpu_pct'):7.2f} {med(name, server):9.2f} "
          f"{med(name, 'rss_kb') / 1024:7.1f} {startup(name):>10} {len(runs[name]):5d}")

def ratio(label, a, b, budget):
    value = a / b if b else float("nan")
    print(f"{label:48} {value:6.2f}  (budget {budget})")

print()
ratio("X11 playing / Qt floor (cpu)", med("x11_play", "cpu_pct"), med("x11_floor", "cpu_pct"), "<= 2.5")
if "xgalaga" in runs:
    ratio("X11 playing / xgalaga (cpu)", med("x11_play", "cpu_pct"), med("xgalaga", "cpu_pct"), "<= 0.8")
print(f"{'X11 playing, game + X server (cpu %)':48} {med('x11_play', 'cpu_pct') + med('x11_play', 'xvfb_cpu_pct'):6.2f}  (budget <= 1.0)")
ratio("Wayland playing / X11 playing (cpu)", med("wl_play", "cpu_pct"), med("x11_play", "cpu_pct"), "<= 1.2")
ratio("Weston / Xvfb, playing (cpu)", med("wl_play", "weston_cpu_pct"), med("x11_play", "xvfb_cpu_pct"), "<= 1.5")
print(f"{'Wayland title screen RSS, title bar drawn (MB)':48} {med('wl_title', 'rss_kb') / 1024:6.1f}  (budget <= 50)")
print(f"{'X11 exec to the first window, title screen (ms)':48} {startup('x11_title'):>6}  "
      f"(floor {startup('x11_floor')}; budget <= 80)")
if "x11_xev" in runs:
    own = med("x11_title", "startup_ms") - med("x11_xev", "startup_ms")
    print(f"{'  the same less the bare Xlib window (ms)':48} {own:6.0f}  "
          f"(floor {med('x11_floor', 'startup_ms') - med('x11_xev', 'startup_ms'):.0f}; "
          f"bare window {startup('x11_xev')})")
PY
