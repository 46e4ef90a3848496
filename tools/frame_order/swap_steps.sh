#!/usr/bin/env bash
# Swaps each pair of adjacent steps of the frame (the table kFrameSteps in src/play/play_loop.cpp),
# one pair at a time, in a scratch checkout of HEAD, and runs the test suite on each: a swap that
# the players could see must make some test fail. The pairs below that share no field of the game
# state and no drawing state (neither writes what the other reads) cannot be seen; every other
# swap that passes the suite is reported, and the run fails.
#
#   tools/frame_order/swap_steps.sh            (JOBS=6 build jobs; about a minute a pair)
#
# The browser page and the Windows build play the same game code and are left out for time.
#
# Output: one line a pair, "A <-> B: caught by N tests (first ones...)" or "passes unseen".
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${JOBS:-6}

# Pairs that cannot be seen, and why (the fields each step reads and writes).
unseen_by_design=(
    "ScanGeometry UpdateCrosshair"        # crosshair: laser angles only; geometry: craft positions
    "UpdateCrosshair ApplyEnemyFire"      # enemy fire: ship ranges and hull heat only
    "DrawThrustIndicators AccountKills"   # marks: thrust settings; kills: ship and tanker presence
    "AccountKills MoveFreighter"          # freighter: thrust and velocity only
    "MoveShipsAndTanker ApplyLaserFire"   # laser: this frame's bearings and heat; motion: positions
    "ApplyLaserFire UpdateTankerHeat"     # tanker heat reads neither ship heat nor destruction
    "UpdateTankerHeat Refuel"             # refuelling reads the range of the frame's start only
)

work=$(mktemp -d)
cleanup() {
    git worktree remove --force "$work/tree" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
git worktree add --detach "$work/tree" HEAD >/dev/null 2>&1
table="$work/tree/src/play/play_loop.cpp"
mapfile -t steps < <(sed -n 's/^ *{"\([A-Za-z]*\)", [A-Za-z]*, FrameStepKind::.*/\1/p' "$table")
if [ "${#steps[@]}" -lt 2 ]; then
    echo "swap_steps: no frame step table found in src/play/play_loop.cpp" >&2
    exit 2
fi
cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DKOVRA_BENCH=OFF \
    -DKOVRA_WEB_TEST=OFF -DKOVRA_WINDOWS_TEST=OFF >/dev/null

status=0
for ((i = 0; i + 1 < ${#steps[@]}; ++i)); do
    a=${steps[i]} b=${steps[i + 1]}
    git -C "$work/tree" checkout -q -- src/play/play_loop.cpp
    # Exchange the two table rows.
    awk -v a="$a" -v b="$b" '
        index($0, "{\"" a "\",") { ra = $0; next }
        index($0, "{\"" b "\",") && ra != "" { print; print ra; ra = ""; next }
        { print }' "$table" >"$work/swapped" && cp "$work/swapped" "$table"
    if ! cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1; then
        echo "$a <-> $b: does not build"
        status=1
        continue
    fi
    ctest --test-dir "$work/build" -j "$jobs" >"$work/test.log" 2>&1 || true
    failed=$(awk '/tests FAILED:/ { on = 1; next } on && /^[[:space:]]+[0-9]+ - / { print $3; next }
                  { on = 0 }' "$work/test.log")
    count=$(printf '%s' "$failed" | grep -c . || true)
    expected_unseen=no
    for pair in "${unseen_by_design[@]}"; do
        [ "$pair" = "$a $b" ] && expected_unseen=yes
    done
    if [ "$count" -gt 0 ] && [ "$expected_unseen" = yes ]; then
        # The window tests keep time with a real clock and may fail on a loaded machine.
        echo "$a <-> $b: listed as sharing no state, yet $count test(s) failed (a test that" \
            "fails by itself, or a stale list): $(printf '%s' "$failed" | head -n 2 | paste -sd ' ')"
    elif [ "$count" -gt 0 ]; then
        echo "$a <-> $b: caught by $count test(s) ($(printf '%s' "$failed" | head -n 2 | paste -sd ' '))"
    elif [ "$expected_unseen" = yes ]; then
        echo "$a <-> $b: passes unseen (the two share no state)"
    else
        echo "$a <-> $b: passes unseen, and the two are not known to be independent"
        status=1
    fi
done
exit "$status"
