#!/usr/bin/env bash
# Fuzzes the map file reader and writer with libFuzzer for SECONDS (default 60), then
# merges what the run found into fuzz/corpus, minimized.
#   bash scripts/fuzz.sh [SECONDS]
# Environment: CARTOVANE_FUZZ_DIR (build folder, default build-fuzz), FUZZ_WORKERS
# (parallel fuzzing processes, default 4), FUZZ_MAX_LEN (largest input, default 4096).
# Needs Debian's clang and libclang-rt-14-dev. Exits non-zero when a run found a fault;
# the input that shows it is left in $CARTOVANE_FUZZ_DIR/artifacts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${CARTOVANE_FUZZ_DIR:-$root/build-fuzz}"
workers="${FUZZ_WORKERS:-4}"
max_len="${FUZZ_MAX_LEN:-4096}"
corpus="$root/fuzz/corpus"
bash "$root/scripts/setup.sh" clang libclang-rt-14-dev

# The reader and the writer need only these core files; building them directly keeps the
# fuzz build free of Qt and of the main build's flags.
sources=(
  "$root/fuzz/fuzz_reader.cpp" "$root/fuzz/reader_roundtrip.cpp"
  "$root/src/document/map_file.cpp" "$root/src/document/map_document.cpp"
  "$root/src/document/field_text.cpp" "$root/src/document/number_text.cpp"
)
# Faults of an earlier run are not this run's: they are cleared, so a non-zero exit means new ones.
rm -rf "$build/artifacts"
mkdir -p "$build/work" "$build/artifacts"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Wall -Wextra -Werror -I"$root/src" -I"$root/fuzz" \
  "${sources[@]}" -o "$build/fuzz_reader"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

# The run grows a working corpus of its own; fuzz/corpus is only read until the merge.
status=0
"$build/fuzz_reader" -fork="$workers" -ignore_crashes=0 \
  -max_total_time="$seconds" -max_len="$max_len" -timeout=5 -rss_limit_mb=2048 \
  -dict="$root/fuzz/map_rows.dict" -artifact_prefix="$build/artifacts/" \
  -print_final_stats=1 \
  "$build/work" "$corpus" || status=$?

# Merging into an empty folder keeps the smallest set of inputs that covers everything
# both corpora cover.
rm -rf "$build/merged"
mkdir -p "$build/merged"
"$build/fuzz_reader" -merge=1 -max_len="$max_len" -timeout=5 \
  "$build/merged" "$corpus" "$build/work"
rm -rf "$corpus"
mv "$build/merged" "$corpus"
echo "corpus: $(find "$corpus" -type f | wc -l) files, $(du -sh "$corpus" | cut -f1)"

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build/artifacts")" ]; then
  echo "fuzzing found a fault; inputs in $build/artifacts:" >&2
  ls -l "$build/artifacts" >&2
  exit 1
fi
