#!/usr/bin/env bash
# Configures and builds into build/ (or $CARTOVANE_BUILD_DIR), with warnings as errors in
# every build type (RelWithDebInfo unless given, e.g. -DCMAKE_BUILD_TYPE=Release).
# CARTOVANE_BUILD_TARGETS, when set, names the targets to build (space-separated);
# otherwise everything is built. CARTOVANE_BUILD_JOBS is the number of jobs, as in
# sanitize.sh (one per processor unless set).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CARTOVANE_BUILD_DIR:-$root/build}"
targets=()
read -ra targets <<<"${CARTOVANE_BUILD_TARGETS:-}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARTOVANE_WERROR=ON "$@" >/dev/null
cmake --build "$build" --parallel "${CARTOVANE_BUILD_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
