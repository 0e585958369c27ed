#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (or $CARTOVANE_ASAN_DIR) and runs the whole test suite there. Any report of either
# sanitizer, a leak included, fails the run. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CARTOVANE_ASAN_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCARTOVANE_SANITIZE=ON -DCARTOVANE_WERROR=ON -DCARTOVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${CARTOVANE_BUILD_JOBS:-$(nproc)}"

# abort_on_error makes a report end the test program at once with a signal, which CTest
# counts as a failure whatever the test itself would have said. The leak check's only
# suppression is fontconfig's caches (see lsan-suppressions.txt); nothing of ours, of the
# tests or of Qt is left out.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

cd "$build"
ctest --output-on-failure --parallel "${CARTOVANE_TEST_JOBS:-$(nproc)}" "$@"
