#!/usr/bin/env bash
# Configures and builds into build/ (or $CARTOVANE_BUILD_DIR), with warnings as errors.
# CARTOVANE_BUILD_TARGETS, when set, names the targets to build (space-separated);
# otherwise everything is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CARTOVANE_BUILD_DIR:-$root/build}"
targets=()
read -ra targets <<<"${CARTOVANE_BUILD_TARGETS:-}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOVANE_WERROR=ON "$@" >/dev/null
cmake --build "$build" --parallel ${targets[@]+--target "${targets[@]}"}
