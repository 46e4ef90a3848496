#!/usr/bin/env bash
# Builds the Debian package with script/package, checks that only what the package needs was built,
# unpacks it into a scratch root and checks it as a user's system would: the files in their places,
# the desktop entry, the manual page, lintian, and the installed game starting to its title screen
# under a virtual X server.
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# script/package in this (the tests') build folder: it builds the game, the runner, the icon tool
# and the made files, and not one test or benchmark.
log=$(KOVRA_BUILD_DIR=$build "$src/script/package" 2>&1) || fail "script/package failed: $log"
built=$(echo "$log" | sed -n 's/.*Built target \(.*\)$/\1/p' | sort -u)
echo "script/package built:" $built
for t in kovra kovra-run kovra-icon kovra_package_files; do
    echo "$built" | grep -qx -- "$t" || fail "script/package did not build $t"
done
not_for_package='^(test_|bench_)|gtest|gmock|benchmark|^kovra_test_support$|^kovra_web_keys$|^kovra-fuzz$'
extra=$(echo "$built" | grep -E "$not_for_package" || true)
[ -z "$extra" ] || fail "script/package built what the package does not need: $extra"
# CPack's install step runs the preinstall target first: it builds nothing.
preinstall=$(cmake --build "$build" --target preinstall 2>&1)
if echo "$preinstall" | grep "Built target"; then
    fail "CPack's install step builds targets"
fi
version=$(sed -n 's/^project(kovra VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb="$build/kovra_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no package $deb"

# Control fields.
dpkg-deb -f "$deb" Package | grep -qx kovra || fail "package name"
dpkg-deb -f "$deb" Section | grep -qx games || fail "section"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "Depends lacks the SDL2 runtime: $(dpkg-deb -f "$deb" Depends)"

# Files and their places.
root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/games/kovra usr/share/applications/kovra.desktop usr/share/man/man6/kovra.6.gz \
         usr/share/doc/kovra/copyright usr/share/doc/kovra/changelog.gz; do
    [ -f "$root/$f" ] || fail "missing $f"
done
for s in 16 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${s}x${s}/apps/kovra.png"
    [ -f "$icon" ] || fail "missing icon $s"
    file "$icon" | grep -q "PNG image data, $s x $s" || fail "icon $s: $(file "$icon")"
done
[ -x "$root/usr/games/kovra" ] || fail "kovra not executable"

desktop-file-validate "$root/usr/share/applications/kovra.desktop" || fail "desktop entry"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l \
           "$root/usr/share/man/man6/kovra.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page warnings: $warnings"
# Read whole first: a `zcat | grep -q` that leaves early fails under pipefail.
manual=$(zcat "$root/usr/share/man/man6/kovra.6.gz")
grep -q "Alt+Enter" <<<"$manual" || fail "manual page lacks the display keys"

# --help names the manual page beside the program.
help=$("$root/usr/games/kovra" --help 2>&1) || fail "--help failed: $help"
echo "$help" | grep -qF "man -l $root/usr/share/man/man6/kovra.6.gz" || fail "--help does not name the manual page: $help"

# The replays' file type: a replay is known by its name or by its first line, and the desktop entry
# opens it with its path, so that a file manager's double-click watches it. Checked in a private
# MIME database and application folder, as the package's triggers would build them.
grep -qx 'Exec=kovra %f' "$root/usr/share/applications/kovra.desktop" || fail "the desktop entry takes no file"
grep -qx 'MimeType=application/x-kovra-replay;' "$root/usr/share/applications/kovra.desktop" ||
    fail "the desktop entry opens no replays"
[ -f "$root/usr/share/mime/packages/kovra.xml" ] || fail "missing the replays' MIME type"
xdg=$work/xdg
mkdir -p "$xdg/share/mime/packages" "$xdg/share/applications" "$xdg/home"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/kovra.xml" "$xdg/share/mime/packages/"
cp "$root/usr/share/applications/kovra.desktop" "$xdg/share/applications/"
mime_out=$(XDG_DATA_HOME=$xdg/home XDG_DATA_DIRS=$xdg/share update-mime-database "$xdg/share/mime" 2>&1) ||
    fail "the MIME type does not build: $mime_out"
[ -z "$mime_out" ] || fail "update-mime-database says: $mime_out"
update-desktop-database "$xdg/share/applications" || fail "update-desktop-database failed"
grep -qx 'application/x-kovra-replay=kovra.desktop;' "$xdg/share/applications/mimeinfo.cache" ||
    fail "replays are not opened by the game: $(cat "$xdg/share/applications/mimeinfo.cache")"
printf '# replay of kovra %s\nx\n' "$version" > "$work/replay-without-extension"
printf 'x\n' > "$work/named.keys"
printf 'x\n' > "$work/notes"
content_type() {
    XDG_DATA_HOME=$xdg/home XDG_DATA_DIRS=$xdg/share gio info -a standard::content-type "$1" |
        sed -n 's/.*standard::content-type: //p'
}
for f in replay-without-extension named.keys; do
    [ "$(content_type "$work/$f")" = application/x-kovra-replay ] ||
        fail "$f is not a replay to the desktop: $(content_type "$work/$f")"
done
[ "$(content_type "$work/notes")" = text/plain ] || fail "any text is a replay: $(content_type "$work/notes")"

# lintian: no errors.
if lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1); then :; fi
echo "$lintian_out"
if echo "$lintian_out" | grep -q '^E:'; then
    fail "lintian errors"
fi

# The installed game starts to its title screen.
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display SDL_AUDIODRIVER=dummy "$root/usr/games/kovra" >"$work/game.log" 2>&1 &
game_pid=$!
window=
for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --name '^Kovra' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at once: $(cat "$work/game.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no game window appeared"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game did not stay up: $(cat "$work/game.log")"
DISPLAY=$display xwd -root -silent > "$work/screen.xwd" || fail "no screenshot"
[ -s "$work/screen.xwd" ] || fail "empty screenshot"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
echo "package test passed: $deb"
