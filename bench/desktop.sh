#!/usr/bin/env bash
# What the player's machine sees of the program: for the desktop game on a private X server
# (Xvfb), the time from start to the first shown title, the resident memory with the window open,
# the CPU it uses while the title waits for a key and while it plays; for the headless runner, its
# peak resident memory over a long game with a trace. Measured with ordinary tools: a small X client that watches
# the screen for the title (bench/tools/first_picture.cpp), xdotool, ps, /proc and /usr/bin/time -v.
#
#   bench/desktop.sh [BUILD_DIR]      (default: build; KOVRA_DESKTOP_RUNS=5 starts)
#
# Fails when a figure misses its target: title 150 ms, window 40 MB, runner 8 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${KOVRA_DESKTOP_RUNS:-5}

for tool in Xvfb xdotool ps /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "desktop: $tool is missing (script/bootstrap installs what is needed; /usr/bin/time is the package time)" >&2
        exit 2
    fi
done
if [ ! -x "$build/kovra" ] || [ ! -x "$build/kovra-run" ] || [ ! -x "$build/first_picture" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j4 --target kovra kovra-run first_picture >/dev/null
fi

work=$(mktemp -d)
xvfb=
game=
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private server with a black root window; it writes its display number once it takes clients.
Xvfb -displayfd 3 -screen 0 800x600x24 -br -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(cat "$work/display")"
# The games the benchmark plays are kept as replays: in its own folder, not the user's.
export XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/title_ms"
: >"$work/rss_kb"
: >"$work/peak_kb"
: >"$work/cpu_pct"
: >"$work/play_cpu_pct"
: >"$work/play_rss_kb"
for i in $(seq "$runs"); do
    # The game's own messages (no sound device on a private server, say) go to a file.
    if ! "$build/first_picture" /usr/bin/time -v -o "$work/time.$i" "$build/kovra" >"$work/fp.$i" \
        2>"$work/stderr.$i"; then
        cat "$work/stderr.$i" >&2
        exit 2
    fi
    timer=$(awk '/^pid/ {print $2}' "$work/fp.$i")
    awk '/^first_title_ms/ {print $2}' "$work/fp.$i" >>"$work/title_ms"
    game=$(pgrep -P "$timer")
    # The title waits for a key: what the program holds and spends while nobody types.
    sleep 1
    ps -o rss= -p "$game" | tr -d ' ' >>"$work/rss_kb"
    before=$(cpu_ticks "$game")
    sleep 3
    after=$(cpu_ticks "$game")
    awk -v t="$((after - before))" -v hz="$ticks" 'BEGIN {printf "%.1f\n", 100 * t / hz / 3}' >>"$work/cpu_pct"
    # Then into play (a key for the title, N for the briefing's question): the CPU of the frames
    # with their calibrated delay, and the memory with the cockpit shown.
    window=$(xdotool search --name '^Kovra$' | head -1) || true
    if [ -z "$window" ]; then
        echo "desktop: the game's window was not found" >&2
        exit 2
    fi
    xdotool windowfocus --sync "$window" key --window "$window" x
    sleep 0.3
    xdotool key --window "$window" n
    sleep 2
    before=$(cpu_ticks "$game")
    sleep 3
    after=$(cpu_ticks "$game")
    awk -v t="$((after - before))" -v hz="$ticks" 'BEGIN {printf "%.1f\n", 100 * t / hz / 3}' >>"$work/play_cpu_pct"
    ps -o rss= -p "$game" | tr -d ' ' >>"$work/play_rss_kb"
    kill "$game"
    for _ in $(seq 40); do
        kill -0 "$timer" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$game" 2>/dev/null || true
    game=
    for _ in $(seq 40); do
        [ -s "$work/time.$i" ] && grep -q "Maximum resident" "$work/time.$i" && break
        sleep 0.05
    done
    awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.$i" >>"$work/peak_kb"
done

title=$(median <"$work/title_ms")
rss=$(median <"$work/rss_kb")
# The largest of what /usr/bin/time saw over each whole run and of what ps saw in it.
peak=$(cat "$work/peak_kb" "$work/rss_kb" "$work/play_rss_kb" | sort -n | tail -1)
cpu=$(median <"$work/cpu_pct")
echo "desktop game under Xvfb, $runs starts:"
echo "  start to first shown title: median $title ms (each: $(tr '\n' ' ' <"$work/title_ms")) target 150 ms"
echo "  resident memory at the title: median $((rss / 1024)) MB ($rss kB)"
echo "  CPU while the title waits for a key: median $cpu % of one core (each: $(tr '\n' ' ' <"$work/cpu_pct"))"
echo "  CPU while playing (frames with their delay): median $(median <"$work/play_cpu_pct") % of one core (each: $(tr '\n' ' ' <"$work/play_cpu_pct"))"
echo "  resident memory in play: median $(($(median <"$work/play_rss_kb") / 1024)) MB ($(median <"$work/play_rss_kb") kB)"
echo "  peak resident memory over all runs: $((peak / 1024)) MB ($peak kB); target 40 MB"

# The runner over a long game: 20000 frames drifting away from the triads, every frame traced.
/usr/bin/time -v -o "$work/runner.time" "$build/kovra-run" --keys tests/e2e/play_on.keys \
    --max-frames 20000 --trace "$work/trace.jsonl" >/dev/null 2>&1 || true
runner=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/runner.time")
echo "headless runner, 20000 traced frames: peak resident memory $((runner / 1024)) MB ($runner kB); target 8 MB"

status=0
awk -v t="$title" 'BEGIN {exit !(t > 150)}' && { echo "desktop: the title takes $title ms, over 150" >&2; status=1; }
[ "$peak" -gt $((40 * 1024)) ] && { echo "desktop: the window takes $peak kB, over 40 MB" >&2; status=1; }
[ "$runner" -gt $((8 * 1024)) ] && { echo "desktop: the runner takes $runner kB, over 8 MB" >&2; status=1; }
exit $status
