#!/usr/bin/env bash
# Instructions per frame of play, counted by valgrind's callgrind over a fixed game of kovra-run
# (bench/typical_play.keys, a fixed start time). Only the frames are counted: the count is switched
# on inside PlayFrame and off outside it, so start-up, the screens and the runner's own work are
# left out. The count is the same on a busy machine as on an idle one.
#
#   bench/frame_instructions.sh [BUILD_DIR]      (default: build)
#
# Fails when a frame costs more than KOVRA_FRAME_INSTRUCTIONS instructions on average (default
# 4000: a frame within 4 us even on a core that manages one instruction a nanosecond).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
budget=${KOVRA_FRAME_INSTRUCTIONS:-4000}
keys=bench/typical_play.keys

if ! command -v valgrind >/dev/null; then
    echo "frame_instructions: valgrind is not installed (script/bootstrap bench installs it)" >&2
    exit 2
fi
if [ ! -x "$build/kovra-run" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j4 --target kovra-run >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --toggle-collect='PlayFrame()' --callgrind-out-file="$work/frames.out" \
    "$build/kovra-run" --keys "$keys" --start 12:00:00.00 >"$work/run.json" 2>"$work/valgrind.log" || {
    echo "frame_instructions: the run failed:" >&2
    cat "$work/valgrind.log" >&2
    exit 2
}
frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' "$work/run.json")
total=$(awk '/^summary:/ {print $2}' "$work/frames.out")
if [ -z "$frames" ] || [ "$frames" -eq 0 ] || [ -z "$total" ]; then
    echo "frame_instructions: no frames were counted" >&2
    exit 2
fi
per=$((total / frames))
echo "instructions per frame of play: $per (${total} over ${frames} frames; budget ${budget})"
echo "where they go (self cost, share of all frames):"
callgrind_annotate --threshold=90 "$work/frames.out" 2>/dev/null |
    awk '/file:function/ {on = 1; next} on && NF >= 3 && $1 ~ /^[0-9,]+$/ {
        sub(/ \[.*$/, ""); print "  " $0; if (++n == 8) exit }'
if [ "$per" -gt "$budget" ]; then
    echo "frame_instructions: a frame costs $per instructions, over the budget of $budget" >&2
    exit 1
fi
