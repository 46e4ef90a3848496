#!/usr/bin/env bash
# What the player's machine sees of the program: for the desktop game on a private X server
# (Xvfb), the time from start to the first shown title, the resident memory with the window open,
# the CPU it uses while the title waits for a key and while it plays; then, in play, its CPU and
# resident memory at four window sizes in one run (640x480, 1280x960, full screen 1920x1080 and
# 3840x2160, under a window manager when openbox is installed) and back at 640x480, beside the same
# of another build when one is given; for the headless runner, its peak resident memory over a
# long game with a trace. Measured with ordinary tools: a small X client that watches the screen
# for the title (bench/tools/first_picture.cpp), xdotool, ps, /proc and /usr/bin/time -v. Last,
# each picture mode (smooth, sharp, scanlines) in play at 640x480 and at 3840x2160.
#
#   bench/desktop.sh [BUILD_DIR [OTHER_BUILD_DIR]]   (default: build; KOVRA_DESKTOP_RUNS=5 starts)
#
# Fails when a figure misses its target: title 150 ms, window 40 MB, runner 8 MB; in play CPU at
# 3840x2160 at most 1.5 times that at 640x480 (in each picture mode too), resident memory at
# 3840x2160 at most 60 MB and back at 640x480 within 5 MB of the first 640x480 figure; with another
# build, CPU at 1280x960 at most a tenth of the other build's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
other=${2:-}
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
extra=()  # the servers and window managers of the play at four sizes
cleanup() {
    [ -n "$game" ] && kill -9 "$game" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    for p in "${extra[@]}"; do kill "$p" 2>/dev/null || true; done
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
# The games the benchmark plays are kept as replays, and their settings: in its own folders, not
# the user's.
export XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures" XDG_CONFIG_HOME="$work/config"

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

# ---- Play at four sizes ------------------------------------------------------------------------
# CPU from the scheduler's run time of every thread (nanoseconds, /proc/PID/task/*/schedstat): the
# figures are far below the clock ticks' resolution.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
span=${KOVRA_DESKTOP_SPAN:-5}  # seconds measured at each size

# A private server of the given screen size with a window manager (for full screen) when there is
# one; sets $DISPLAY and $server.
start_server() {
    rm -f "$work/display2"
    Xvfb -displayfd 3 -screen 0 "$1x24" -br -nolisten tcp -noreset 3>"$work/display2" 2>/dev/null &
    server=$!
    extra+=("$server")
    for _ in $(seq 100); do
        [ -s "$work/display2" ] && break
        sleep 0.05
    done
    DISPLAY=":$(cat "$work/display2")"
    if command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        extra+=("$!")
        sleep 0.5
    fi
}

# Starts the game (with the arguments after the build) into play (a key for the title, N for the
# briefing, then A three times to climb away from the triad, so that no ship ends the game while it
# is measured); sets $game and $window.
start_play() {
    "$1/kovra" "${@:2}" >/dev/null 2>&1 &
    game=$!
    sleep 1
    window=$(xdotool search --sync --onlyvisible --pid "$game" --name '^Kovra$' | tail -1)
    xdotool windowfocus --sync "$window" key --window "$window" x
    sleep 0.3
    xdotool key --window "$window" n
    sleep 1
    xdotool key --window "$window" --delay 100 a a a
}

# The game's and the X server's CPU (% of one core) over $span seconds, and the game's memory,
# while the player aims the laser to and fro (three degrees left, three right, eight keys a
# second; the laser stays off, so that no shot ends the game), so that the crosshair moves as in
# play.
measure() {
    sleep 1.5  # the new size taken in
    local g0 x0 g1 x1 keys
    (while :; do xdotool key --delay 125 Left Left Left Right Right Right 2>/dev/null || exit; done) &
    keys=$!
    sleep 0.5
    g0=$(run_ns "$game")
    x0=$(run_ns "$server")
    sleep "$span"
    g1=$(run_ns "$game")
    x1=$(run_ns "$server")
    kill "$keys" 2>/dev/null || true
    wait "$keys" 2>/dev/null || true
    # A game that paused itself (its window lost the focus, say) measures nothing: marked.
    local paused=
    xdotool getwindowname "$window" | grep -q paused && paused=paused
    awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v s="$span" -v m="$(rss_kb "$game")" \
        -v p="$paused" 'BEGIN {printf "%.2f %.2f %d %s\n", 100 * g / s / 1e9, 100 * x / s / 1e9, m, p}'
}

fullscreen() {  # toggles full screen; without a window manager, a window of the screen's size
    if command -v openbox >/dev/null; then
        xdotool key --window "$window" alt+Return
    else
        xdotool windowmove "$window" 0 0 windowsize "$window" "$1" "$2"
    fi
}

# One build: 640x480, 1280x960, full screen 3840x2160, back to 640x480; then full screen 1920x1080
# on a screen of that size. Prints "SIZE CPU XCPU RSS" lines. The game's ships are drawn from the
# time of day, and now and then they end a game before it is measured: such a sequence is
# measured again with a new game, up to three times.
sizes_4k() {
    start_play "$1"
    xdotool windowmove "$window" 0 0 windowsize "$window" 640 480
    echo "640x480 $(measure)"
    xdotool windowsize "$window" 1280 960
    echo "1280x960 $(measure)"
    fullscreen 3840 2160
    echo "3840x2160 $(measure)"
    fullscreen 3840 2160
    sleep 0.5
    xdotool windowmove "$window" 0 0 windowsize "$window" 640 480
    echo "back-640x480 $(measure)"
}
sizes_1080() {
    start_play "$1"
    fullscreen 1920 1080
    echo "1920x1080 $(measure)"
}
# One picture mode ($mode): 640x480, then full screen 3840x2160.
sizes_mode() {
    start_play "$1" --picture "$mode"
    xdotool windowmove "$window" 0 0 windowsize "$window" 640 480
    echo "640x480 $(measure)"
    fullscreen 3840 2160
    echo "3840x2160 $(measure)"
}
measured() {  # build sequence: runs the sequence until a game lives through it
    local attempt
    for attempt in 1 2 3; do
        if "$2" "$1" >"$work/attempt" 2>/dev/null && kill -0 "$game" 2>/dev/null &&
            ! grep -q paused "$work/attempt"; then
            kill "$game"
            game=
            cat "$work/attempt"
            return 0
        fi
        kill "$game" 2>/dev/null || true
        game=
        echo "desktop: a game of $1 ended or paused itself before it was measured; again" >&2
    done
    echo "desktop: no game of $1 lived through its measurement" >&2
    exit 2
}
play_sizes() {
    start_server 3840x2160
    export DISPLAY
    measured "$1" sizes_4k
    start_server 1920x1080
    export DISPLAY
    measured "$1" sizes_1080
}

# Each picture mode at 640x480 and at 3840x2160, in one game each; prints "MODE-SIZE CPU ..." lines.
play_modes() {
    start_server 3840x2160
    export DISPLAY
    for mode in smooth sharp scanlines; do
        measured "$1" sizes_mode | sed "s/^/$mode-/"
    done
}

play_sizes "$build" >"$work/sizes.new"
play_modes "$build" >"$work/modes.new"
[ -n "$other" ] && play_sizes "$other" >"$work/sizes.other"
figure() { awk -v s="$2" -v f="$3" '$1 == s {print $f}' "$1"; }
echo "in play at four sizes, $span s each ($(command -v openbox >/dev/null && echo "openbox as window manager" || echo "no window manager: full screen as a window of the screen's size")):"
for size in 640x480 1280x960 1920x1080 3840x2160 back-640x480; do
    line=$(printf "  %-13s CPU %5.2f %% (X server %5.2f %%), resident %3d MB, CPU %5.2fx that at 640x480" \
        "$size" "$(figure "$work/sizes.new" "$size" 2)" "$(figure "$work/sizes.new" "$size" 3)" \
        "$(( $(figure "$work/sizes.new" "$size" 4) / 1024 ))" \
        "$(awk -v a="$(figure "$work/sizes.new" "$size" 2)" -v b="$(figure "$work/sizes.new" 640x480 2)" 'BEGIN {print (b > 0 ? a / b : 0)}')")
    if [ -n "$other" ]; then
        line+=$(printf "; %s: CPU %5.2f %% (X server %5.2f %%), resident %3d MB, new/other %.3f" "$other" \
            "$(figure "$work/sizes.other" "$size" 2)" "$(figure "$work/sizes.other" "$size" 3)" \
            "$(( $(figure "$work/sizes.other" "$size" 4) / 1024 ))" \
            "$(awk -v a="$(figure "$work/sizes.new" "$size" 2)" -v b="$(figure "$work/sizes.other" "$size" 2)" 'BEGIN {print (b > 0 ? a / b : 0)}')")
    fi
    echo "$line"
done

echo "in play in each picture mode, $span s each:"
for mode in smooth sharp scanlines; do
    small=$(figure "$work/modes.new" "$mode-640x480" 2)
    large=$(figure "$work/modes.new" "$mode-3840x2160" 2)
    printf "  %-10s CPU at 640x480 %5.2f %% (X server %5.2f %%), at 3840x2160 %5.2f %% (X server %5.2f %%): %.2fx\n" \
        "$mode" "$small" "$(figure "$work/modes.new" "$mode-640x480" 3)" "$large" \
        "$(figure "$work/modes.new" "$mode-3840x2160" 3)" \
        "$(awk -v a="$large" -v b="$small" 'BEGIN {print (b > 0 ? a / b : 0)}')"
done

status=0
for mode in smooth sharp scanlines; do
    awk -v a="$(figure "$work/modes.new" "$mode-3840x2160" 2)" -v b="$(figure "$work/modes.new" "$mode-640x480" 2)" \
        'BEGIN {exit !(a > 1.5 * b)}' &&
        { echo "desktop: $mode: CPU at 3840x2160 is over 1.5 times that at 640x480" >&2; status=1; }
done
cpu640=$(figure "$work/sizes.new" 640x480 2)
awk -v a="$(figure "$work/sizes.new" 3840x2160 2)" -v b="$cpu640" 'BEGIN {exit !(a > 1.5 * b)}' &&
    { echo "desktop: CPU at 3840x2160 is over 1.5 times that at 640x480" >&2; status=1; }
[ "$(figure "$work/sizes.new" 3840x2160 4)" -gt $((60 * 1024)) ] &&
    { echo "desktop: over 60 MB at 3840x2160" >&2; status=1; }
[ "$(figure "$work/sizes.new" back-640x480 4)" -gt $(($(figure "$work/sizes.new" 640x480 4) + 5 * 1024)) ] &&
    { echo "desktop: back at 640x480 the memory did not come back" >&2; status=1; }
if [ -n "$other" ]; then
    awk -v a="$(figure "$work/sizes.new" 1280x960 2)" -v b="$(figure "$work/sizes.other" 1280x960 2)" 'BEGIN {exit !(a > b / 10)}' &&
        { echo "desktop: CPU at 1280x960 is over a tenth of $other's" >&2; status=1; }
fi
awk -v t="$title" 'BEGIN {exit !(t > 150)}' && { echo "desktop: the title takes $title ms, over 150" >&2; status=1; }
[ "$peak" -gt $((40 * 1024)) ] && { echo "desktop: the window takes $peak kB, over 40 MB" >&2; status=1; }
[ "$runner" -gt $((8 * 1024)) ] && { echo "desktop: the runner takes $runner kB, over 8 MB" >&2; status=1; }
exit $status
