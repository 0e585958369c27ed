#!/usr/bin/env bash
# Sets up, builds and starts the editor. Extra arguments go to cartovane.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
# Only the programs: the tests and benchmarks are scripts/test.sh's to build.
CARTOVANE_BUILD_TARGETS="cartovane cartovane-tool" bash "$root/scripts/build.sh"
exec "${CARTOVANE_BUILD_DIR:-$root/build}/cartovane" "$@"
