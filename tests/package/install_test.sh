#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, on the folder script/play left (play_build_test.sh): with
# only the game built it stops at once and says what to run; after a plain `cmake --build` it
# installs exactly the game, the desktop entry, the icons, the manual page, the licence, the
# changelog and the font credits, each checked.
#
#   install_test.sh SOURCE-DIR BUILD-DIR    (installs BUILD-DIR/setup-play into BUILD-DIR/setup-prefix)
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
tree=$build/setup-play
prefix=$build/setup-prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$tree/kovra" ] || fail "no game built in $tree (play_build_test.sh makes it)"
rm -rf "$prefix"

# Only the game built: the install names the build command and installs nothing.
if out=$(cmake --install "$tree" --prefix "$prefix" 2>&1); then
    fail "installing a tree where only the game was built succeeded: $out"
fi
echo "$out" | grep -q "is made by the build: run \`cmake --build $tree\`" ||
    fail "the failed install does not say what to run: $out"
[ -z "$(find "$prefix" -type f 2>/dev/null)" ] || fail "the failed install left files: $(find "$prefix" -type f)"

# The plain build, then the install.
cmake --build "$tree" -j "$(nproc)" >/dev/null
out=$(cmake --install "$tree" --prefix "$prefix" 2>&1) || fail "the install after a plain build failed: $out"

version=$(sed -n 's/^project(kovra VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
expected=(bin/kovra share/applications/kovra.desktop share/man/man6/kovra.6.gz
          share/mime/packages/kovra.xml share/doc/kovra/copyright share/doc/kovra/changelog.gz)
for s in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${s}x${s}/apps/kovra.png")
done
for f in "$src"/src/platform/fonts/*.md; do
    expected+=("share/doc/kovra/fonts/$(basename "$f")")
done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$got" = "$want" ] || fail "installed files differ from the expected ones:
$(diff <(echo "$want") <(echo "$got"))"

# Each file is the one it should be.
[ -x "$prefix/bin/kovra" ] || fail "the game is not executable"
cmp -s "$prefix/bin/kovra" "$tree/kovra" || fail "the installed game is not the built one"
answer=$("$prefix/bin/kovra" --version 2>&1) || fail "the installed game does not start: $answer"
[ "$answer" = "kovra $version" ] || fail "the installed game answers --version with '$answer'"
# --help names the manual page installed beside it, by its path (the prefix is none of the system's).
answer=$("$prefix/bin/kovra" --help 2>&1) || fail "the installed game's --help failed: $answer"
echo "$answer" | grep -qF "man -l $prefix/share/man/man6/kovra.6.gz" ||
    fail "the installed game's --help does not name its manual page: $answer"
cmp -s "$prefix/share/mime/packages/kovra.xml" "$src/packaging/kovra-replay.xml" || fail "replays' MIME type"
cmp -s "$prefix/share/applications/kovra.desktop" "$src/packaging/kovra.desktop" || fail "desktop entry"
desktop-file-validate "$prefix/share/applications/kovra.desktop" || fail "the desktop entry is not valid"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/kovra.desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which is not installed"
icon_name=$(sed -n 's/^Icon=//p' "$prefix/share/applications/kovra.desktop")
for s in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${s}x${s}/apps/$icon_name.png"
    [ -f "$icon" ] || fail "the desktop entry's icon '$icon_name' has no ${s}x$s picture"
    file "$icon" | grep -q "PNG image data, $s x $s," || fail "icon $s: $(file "$icon")"
done
heading=$(zcat "$prefix/share/man/man6/kovra.6.gz" | sed -n 1p)
echo "$heading" | grep -q "^\.TH KOVRA 6 .*\"Kovra $version\"" || fail "the manual page's heading: $heading"
entry=$(zcat "$prefix/share/doc/kovra/changelog.gz" | sed -n 1p)
echo "$entry" | grep -q "^kovra ($version)" || fail "the changelog's first entry: $entry"
cmp -s "$prefix/share/doc/kovra/copyright" "$src/packaging/copyright" || fail "copyright"
for f in "$src"/src/platform/fonts/*.md; do
    cmp -s "$prefix/share/doc/kovra/fonts/$(basename "$f")" "$f" || fail "font credits $(basename "$f")"
done
echo "install test passed: ${#expected[@]} files"
