#!/usr/bin/env bash
# Today's look kept: the title as two builds of the desktop game show it in windows of several
# sizes on a private X server (Xvfb), taken with xwd and compared pixel for pixel. Reports, per
# size, how many window pixels differ at all and how many by more than 6/255 in a channel.
#
#   bench/look_compare.sh OLD_BUILD_DIR [NEW_BUILD_DIR]     (default new: build)
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1
new=${2:-build}
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    if [ -n "${KOVRA_LOOK_KEEP:-}" ]; then echo "shots kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 3840x2160x24 -br -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

shoot() {  # build size-list prefix
    "$1/kovra" >"$work/$3.log" 2>&1 &
    local game=$!
    pids+=($game)
    local window=
    sleep 1  # SDL may make its window anew while it sets up
    window=$(xdotool search --sync --onlyvisible --pid "$game" --name '^Kovra$' | tail -1)
    for size in $SIZES; do
        xdotool windowmove "$window" 0 0 windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 2.5  # the title's animation is over and the new size shown
        xwd -silent -id "$window" -out "$work/$3.$size.xwd"
    done
    kill "$game" 2>/dev/null || { echo "look: the game of $1 ended early:" >&2; cat "$work/$3.log" >&2; exit 1; }
}
SIZES=${KOVRA_LOOK_SIZES:-"640x480 1000x500 1000x760 1280x960 1920x1080 3840x2160"}
shoot "$old" "$SIZES" old
shoot "$new" "$SIZES" new
for size in $SIZES; do
    python3 - "$work/old.$size.xwd" "$work/new.$size.xwd" "$size" <<'PY'
import struct, sys
def read(path):
    d = open(path, "rb").read()
    h = struct.unpack(">25I", d[:100])
    size, w, hgt, bpl, ncolors = h[0], h[4], h[5], h[12], h[19]
    start = size + ncolors * 12
    return w, hgt, bpl, d[start:start + bpl * hgt]
ow, oh, obpl, o = read(sys.argv[1])
nw, nh, nbpl, n = read(sys.argv[2])
assert (ow, oh) == (nw, nh), f"sizes differ: {ow}x{oh} and {nw}x{nh}"
differ = over = worst = 0
for y in range(oh):
    ro = o[y * obpl:y * obpl + 4 * ow]
    rn = n[y * nbpl:y * nbpl + 4 * nw]
    if ro == rn:
        continue
    for x in range(ow):
        a = ro[4 * x:4 * x + 3]
        b = rn[4 * x:4 * x + 3]
        if a != b:
            differ += 1
            d = max(abs(a[i] - b[i]) for i in range(3))
            worst = max(worst, d)
            if d > 6:
                over += 1
total = ow * oh
print(f"{sys.argv[3]}: {differ} of {total} pixels differ ({100 * differ / total:.2f} %), "
      f"{over} by more than 6/255, largest difference {worst}/255")
PY
done
