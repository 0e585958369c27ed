#!/usr/bin/env bash
# Configures and builds into build/ (or $CARTOVANE_BUILD_DIR). Extra arguments go to the
# configure step. CARTOVANE_BUILD_TARGETS (names separated by spaces) builds only those
# targets and what they need; unset, everything is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CARTOVANE_BUILD_DIR:-$root/build}"
targets=()
read -ra targets <<<"${CARTOVANE_BUILD_TARGETS:-}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" --parallel ${targets[@]+--target "${targets[@]}"}
