#!/usr/bin/env bash
# script/play on a new build folder, with googletest and Google Benchmark hidden from CMake: the game
# builds, and nothing else is built or linked (no runner, no test, no benchmark, no test library).
# The same folder is then installed by install_test.sh.
#
#   play_build_test.sh SOURCE-DIR BUILD-DIR    (the folder made is BUILD-DIR/setup-play)
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
tree=$build/setup-play
probe=$build/setup-probe
hide=$src/tests/package/hide_test_libraries.cmake
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$tree" "$probe"

# The hiding really hides: asked for, the tests cannot be configured, and the benchmarks are not made.
if out=$(CMAKE_TOOLCHAIN_FILE=$hide cmake -S "$src" -B "$probe" -DKOVRA_TESTS=ON 2>&1); then
    fail "the tests were configured with googletest hidden"
fi
echo "$out" | grep -q "GTest" || fail "configuring the tests without googletest does not name it: $out"
rm -rf "$probe"
CMAKE_TOOLCHAIN_FILE=$hide cmake -S "$src" -B "$probe" >/dev/null
# A plain configuration without googletest leaves the tests and benchmarks out.
grep -qx "KOVRA_TESTS:BOOL=OFF" "$probe/CMakeCache.txt" || fail "a plain configuration without googletest asks for the tests"
cmake -S "$src" -B "$probe" -DKOVRA_BENCH=ON >/dev/null
targets=$(cmake --build "$probe" --target help)
if echo "$targets" | grep "bench_"; then
    fail "Google Benchmark was found although hidden"
fi
rm -rf "$probe"

start=$(date +%s%N)
log=$(KOVRA_BUILD_DIR=$tree CMAKE_TOOLCHAIN_FILE=$hide "$src/script/play" --build-only 2>&1) ||
    fail "script/play --build-only failed: $log"
end=$(date +%s%N)
echo "$log" | tail -n 3
ms=$(( (end - start) / 1000000 ))
printf 'script/play --build-only on a new folder: %d.%d s\n' $((ms / 1000)) $((ms % 1000 / 100))

[ -x "$tree/kovra" ] || fail "no game at $tree/kovra"
grep -qx "KOVRA_TESTS:BOOL=OFF" "$tree/CMakeCache.txt" || fail "script/play configured the tests"
grep -qx "KOVRA_BENCH:BOOL=OFF" "$tree/CMakeCache.txt" || fail "script/play configured the benchmarks"
grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$tree/CMakeCache.txt" || fail "script/play's build is not Release"

# What was built: the game and the libraries it links, nothing else.
built=$(echo "$log" | sed -n 's/.*Built target \(.*\)$/\1/p' | sort -u)
echo "built:" $built
echo "$built" | grep -qx kovra || fail "the game is not among the built targets"
extra=$(echo "$built" | grep -E '^(test_|bench_)|gtest|gmock|benchmark|^kovra_test_support$|^kovra_web_keys$|^kovra_runner$|^kovra-(run|icon|fuzz)$|^kovra_package_files$' || true)
[ -z "$extra" ] || fail "script/play built more than the game: $extra"

# Nothing of googletest or Google Benchmark reached a compile or link command, nor the game.
if grep -rlE 'gtest|gmock|benchmark' "$tree/CMakeFiles" --include=flags.make --include=link.txt; then
    fail "a build command names googletest or Google Benchmark"
fi
# The libraries are read whole first: with pipefail, `ldd | grep -q` fails whenever grep has its
# match and leaves before ldd has written the rest, which a busy machine makes happen.
libraries=$(ldd "$tree/kovra")
if grep -E 'gtest|libbenchmark' <<<"$libraries"; then
    fail "the game links googletest or Google Benchmark"
fi
grep -q libSDL2 <<<"$libraries" || fail "the game does not link SDL2"
version=$(sed -n 's/^project(kovra VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
answer=$("$tree/kovra" --version 2>&1) || fail "the built game does not start: $answer"
[ "$answer" = "kovra $version" ] || fail "the built game answers --version with '$answer'"
echo "play build test passed"
