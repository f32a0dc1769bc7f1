#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time;
# exits non-zero on a crash, a leak, undefined behaviour or an input that takes too long.
# Usage: tools/fuzz.sh [seconds per target, default 60]
# A finding is left as build-fuzz/fuzz/<target>/crash-* (or leak-*, timeout-*); replay it with
# build-fuzz/tools/fuzz-<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
seconds=${1:-60}
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for source in tools/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  cmake --build "$build" --target "fuzz-$name"
  # The corpus lives on in the build tree, so later runs start where earlier ones stopped.
  work=$build/fuzz/$name
  mkdir -p "$work/corpus"
  # A target with a seed folder of its own (tests/fixtures/fuzz-NAME) starts from it; the others
  # from the script tests and tests/fixtures/fuzz.
  seeds=tests/fixtures/fuzz-$name
  if [ ! -d "$seeds" ]; then
    cp tests/scripts/*.js "$work/corpus/"
    seeds=tests/fixtures/fuzz
  fi
  dictionary=()
  [ -f "tools/fuzz/$name.dict" ] && dictionary=("-dict=tools/fuzz/$name.dict")
  "$build/tools/fuzz-$name" "$work/corpus" "$seeds" "${dictionary[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/"
done
