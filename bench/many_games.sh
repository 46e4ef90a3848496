#!/usr/bin/env bash
# Many desktop games at once, none lost: GAMES games (16) on one private X server (Xvfb, under
# openbox so that a window can be closed as a player closes it), started in the same second with
# one replay folder, played into the first frames, then stopped together, in turn by SIGTERM,
# SIGINT, closing their windows and SIGTERM on a full disk (a small tmpfs when this may mount one,
# else a file-size limit of nothing), for ROUNDS rounds (10). After each round every game has left
# exactly one replay or said in one line why not, every replay plays headless in kovra-run without
# parting from its recording, and nothing but replays is left in the folder. Prints the time taken.
#
#   bench/many_games.sh [BUILD_DIR [ROUNDS [GAMES]]]
#
# About 75 s for ten rounds on two cores; ctest runs it alone (label long: ctest -LE long leaves
# it out).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-10}
games=${3:-16}
for tool in Xvfb xdotool openbox; do
    # 77: skipped (ctest's SKIP_RETURN_CODE); script/bootstrap bench installs them.
    command -v "$tool" >/dev/null || { echo "many_games: $tool is missing" >&2; exit 77; }
done
[ -x "$build/kovra" ] && [ -x "$build/kovra-run" ] || { echo "many_games: build kovra and kovra-run in $build" >&2; exit 2; }

work=$(mktemp -d /tmp/kovra_many.XXXXXX)
xvfb=""
wm=""
pids=()
mounted=""
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

failures=0
fail() { echo "round $round ($how): $*" >&2; failures=$((failures + 1)); }
start=$(date +%s%N)
for round in $(seq 1 "$rounds"); do
    hows=(SIGTERM SIGINT close full-disk)
    how=${hows[$(((round - 1) % 4))]}
    data="$work/data$round"
    folder="$data/kovra/replays"
    mkdir -p "$folder"
    limit=""
    if [ "$how" = full-disk ]; then
        # Room for a few replays, not for all.
        if mount -t tmpfs -o size=24k tmpfs "$folder" 2>/dev/null; then
            mounted=$folder
        else
            limit="ulimit -f 0;"
        fi
    fi
    pids=()
    # Started with job control, so that SIGINT reaches them (a script's background jobs would
    # otherwise start with it ignored).
    set -m
    for g in $(seq 1 "$games"); do
        # What the game says goes through a pipe, which a file-size limit does not hold back.
        XDG_DATA_HOME=$data XDG_PICTURES_DIR=$data/pictures SDL_AUDIODRIVER=dummy \
            bash -c "$limit exec \"\$0\"" "$build/kovra" 2> >(cat >"$work/log$round.$g") &
        pids+=($!)
    done
    set +m
    # Every window shown, then each game typed into play.
    windows=()
    for _ in $(seq 300); do
        mapfile -t windows < <(xdotool search --onlyvisible --name '^Kovra$' 2>/dev/null || true)
        [ "${#windows[@]}" -ge "$games" ] && break
        sleep 0.1
    done
    [ "${#windows[@]}" -ge "$games" ] || fail "only ${#windows[@]} windows of $games"
    for w in "${windows[@]}"; do xdotool windowactivate --sync "$w" key x 2>/dev/null || true; done
    sleep 0.3
    for w in "${windows[@]}"; do xdotool windowactivate --sync "$w" key n 2>/dev/null || true; done
    sleep 2
    case $how in
        SIGTERM | full-disk) kill -TERM "${pids[@]}" 2>/dev/null || true ;;
        SIGINT) kill -INT "${pids[@]}" 2>/dev/null || true ;;
        close)
            # The window manager closes the active window on Alt+F4 as its close button would. A
            # window still there after a second did not get the key (the focus moved on too
            # soon): it is asked again, and said.
            for w in "${windows[@]}"; do
                xdotool windowactivate --sync "$w" key alt+F4 2>/dev/null || true
            done
            sleep 1
            for w in "${windows[@]}"; do
                if xdotool getwindowname "$w" >/dev/null 2>&1; then
                    echo "round $round: window $w asked to close again" >&2
                    xdotool windowactivate --sync "$w" key alt+F4 2>/dev/null || true
                fi
            done ;;
    esac
    for p in "${pids[@]}"; do
        for _ in $(seq 200); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$p" 2>/dev/null && { fail "game $p did not end"; kill -KILL "$p"; }
        wait "$p" 2>/dev/null || true
    done
    sleep 0.2  # the log pipes drain
    said=0
    for g in $(seq 1 "$games"); do
        log=$(cat "$work/log$round.$g")
        if [ -n "$log" ]; then
            case $log in
                "kovra: the replay of this game could not be written into '$folder': "*) said=$((said + 1)) ;;
                *) fail "game $g said: $log" ;;
            esac
        fi
    done
    kept=0
    for f in "$folder"/* "$folder"/.[!.]*; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        case $name in
            kovra_*.keys)
                kept=$((kept + 1))
                err=$("$build/kovra-run" --keys "$f" --max-frames 2000 2>&1 >/dev/null || true)
                case $err in *"parts from"*) fail "$name parts from its game: $err" ;; esac ;;
            *) fail "left in the folder: $name" ;;
        esac
    done
    [ $((kept + said)) -eq "$games" ] || fail "$kept replays and $said said why not, of $games games"
    echo "round $round ($how): $kept replays kept, $said said why not"
    if [ -n "$mounted" ]; then umount "$mounted"; mounted=""; fi
    rm -rf "$data"
done
end=$(date +%s%N)
echo "many_games: $rounds rounds of $games games in $(((end - start) / 1000000)) ms, $failures failures"
[ "$failures" -eq 0 ]
