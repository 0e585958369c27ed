#!/usr/bin/env bash
# The core on Windows, built and tested here: cross-builds the document layer,
# cartovane-tool (without render, which needs Qt) and the document layer's tests with
# MinGW-w64, runs the tests under Wine, then runs cartovane-tool.exe check, info,
# normalize and lint on the test fixtures, the fuzz corpus and the real zone maps (when
# ../shared/maps is there, or $CARTOVANE_MAPS) and compares what it prints and writes with
# the Linux build's, byte for byte.
#
# Installs the Debian packages it needs as the set-up script does. Everything it makes is
# in build-windows/ (or $CARTOVANE_WINDOWS_BUILD_DIR): the Windows build, the Linux build
# it compares with, and a Wine prefix of its own, so nothing outside it is touched and no
# display is needed. CARTOVANE_BUILD_JOBS is the number of jobs (one per processor unless
# set).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${CARTOVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${CARTOVANE_BUILD_JOBS:-$(nproc)}"
started=$SECONDS

fail() {
  echo "windows-test: FAILED: $*" >&2
  exit 1
}
step() { echo "windows-test: $* ($((SECONDS - started)) s)"; }

bash "$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine64 googletest
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || fail "$wine is missing although the wine64 package is installed"
[ -d /usr/src/googletest/googletest ] || fail "/usr/src/googletest is missing although the googletest package is installed"

# Wine, without a display and without asking anything: its own prefix, no messages of its
# own, no offer to install Mono or Gecko, and every Wine process ended when this ends.
mkdir -p "$out"
export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "making the Wine prefix $WINEPREFIX"
  # Without the 32-bit half Wine says it cannot start rundll32 there; nothing needs it.
  timeout 300 "$wine" wineboot --init >"$out/wineboot.log" 2>&1 ||
    fail "wineboot --init did not make the prefix in 300 s; see $out/wineboot.log"
  timeout 120 "$wineserver" -w || fail "Wine did not settle after making the prefix"
fi
# One server for every Wine program of the run: one that ends by itself between two of
# them can cut off the program starting just then ("wine client error"). The services it
# keeps with it start now, away from the output of the programs to come, which they
# would otherwise hold open.
"$wineserver" -p 2>/dev/null || true
timeout 120 "$wine" wineboot </dev/null >/dev/null 2>&1 || fail "Wine did not start in its prefix $WINEPREFIX"

step "cross-building for Windows in $out/windows"
# The tests run under Wine with this prefix whoever runs them (ctest in that folder too).
emulator="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;$wine"
cmake -S "$root" -B "$out/windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOVANE_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCARTOVANE_DOCUMENT_ONLY=ON \
  -DCARTOVANE_GTEST_SOURCE=/usr/src/googletest "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" \
  >"$out/windows-configure.log" 2>&1 || { cat "$out/windows-configure.log"; fail "configuring the Windows build"; }
cmake --build "$out/windows" --parallel "$jobs" || fail "building for Windows"

step "building the Linux tool to compare with in $out/linux"
cmake -S "$root" -B "$out/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOVANE_WERROR=ON \
  -DCARTOVANE_DOCUMENT_ONLY=ON -DCARTOVANE_BUILD_TESTS=OFF \
  >"$out/linux-configure.log" 2>&1 || { cat "$out/linux-configure.log"; fail "configuring the Linux build"; }
cmake --build "$out/linux" --parallel "$jobs" --target cartovane-tool || fail "building the Linux tool"

step "running the tests under Wine"
# A test that hangs under Wine ends after 2 minutes, all of them after 15. A failed test
# runs once more: under load Wine's own loader now and then aborts a program on its way
# out ("Inconsistency detected by ld.so: dl-fini.c") after every check of the test has
# passed; a test that really fails fails twice.
(cd "$out/windows" && timeout 900 ctest --output-on-failure --parallel "$jobs" --timeout 120 --repeat until-pass:2) ||
  fail "the tests under Wine (the failures are above, or they did not end within 15 minutes)"

# ---------------------------------------------------------------- the tool's output
linux_tool="$out/linux/cartovane-tool"
windows_tool="$out/windows/cartovane-tool.exe"
compare="$out/compare"
rm -rf "$compare"
mkdir -p "$compare/linux" "$compare/windows" "$compare/input"

maps="${CARTOVANE_MAPS:-$root/../shared/maps}"
files=()
while IFS= read -r f; do files+=("$f"); done < <(find "$root/tests/data" -name '*.txt' | LC_ALL=C sort)
normalized=("${files[@]}")
if [ -d "$maps" ]; then
  while IFS= read -r f; do files+=("$f"); normalized+=("$f"); done < <(find "$maps" -maxdepth 1 -name '*.txt' | LC_ALL=C sort)
else
  echo "windows-test: the real zone maps are not compared: $maps is not a folder"
fi
# A name outside ASCII goes through the command line and the file calls in UTF-8.
cp "$root/tests/data/small_zone.txt" "$compare/input/Zoné_Ærø.txt"
files+=("$compare/input/Zoné_Ærø.txt")
normalized+=("$compare/input/Zoné_Ærø.txt")
corpus=()
while IFS= read -r f; do corpus+=("$f"); done < <(find "$root/fuzz/corpus" -type f | LC_ALL=C sort)

# run SIDE NAME ARGS...: the tool of that side, in its folder under $compare, with what it
# prints and its exit status kept in NAME.out, NAME.err and NAME.status.
run() {
  local side=$1 name=$2
  shift 2
  local tool=("$linux_tool")
  [ "$side" = windows ] && tool=(timeout 60 "$wine" "$windows_tool")
  local status=0
  (cd "$compare/$side" && "${tool[@]}" "$@" >"$name.out" 2>"$name.err") || status=$?
  echo "$status" >"$compare/$side/$name.status"
}
both() {
  run linux "$@"
  run windows "$@"
}

step "running cartovane-tool on ${#files[@]} map files and ${#corpus[@]} files of the fuzz corpus"
for command in check info lint "lint --viewers"; do
  name=${command// /}
  # shellcheck disable=SC2086  # the command's words
  both "$name" $command -- "${files[@]}"
  # shellcheck disable=SC2086
  both "corpus-$name" $command -- "${corpus[@]}"
done
for i in "${!normalized[@]}"; do
  f=${normalized[$i]}
  base="$i-$(basename "$f" .txt)"  # numbered: files of one name lie in several folders
  both "normalize-$base" normalize "$f" -o "$base.normalized.txt"
  both "normalize-viewers-$base" normalize --for-viewers "$f" -o "$base.viewers.txt"
done

# Render draws with Qt, which the Windows build is made without; the tool says so.
run windows usage --help
run windows render render small_zone.txt -o small_zone.png
grep -q "^'render' is not in this build" "$compare/windows/usage.out" ||
  fail "cartovane-tool.exe --help does not say that render is not in this build"
[ "$(cat "$compare/windows/render.status")" = 2 ] && grep -q "'render' is not in this build" "$compare/windows/render.err" ||
  fail "cartovane-tool.exe render does not end with exit status 2 saying that render is not in this build"
rm "$compare"/windows/{usage,render}.*

# The Windows side cannot leave out a file the Linux side wrote, nor write another.
different=$(diff -r "$compare/linux" "$compare/windows" 2>&1) || true
compared=$(find "$compare/linux" -type f | wc -l)
if [ -n "$different" ]; then
  head -n 60 <<<"$different"
  fail "cartovane-tool.exe does not print or write the Linux build's bytes (above; the files are in $compare)"
fi
step "the tests pass under Wine, and $compared outputs of cartovane-tool.exe are the Linux build's bytes"
