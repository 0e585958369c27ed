#!/usr/bin/env bash
# Sets up, builds and runs every test: once in the normal build, then again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
(cd "${CARTOVANE_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$(nproc)")
if [ "${CARTOVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
  bash "$root/scripts/sanitize.sh"
fi
