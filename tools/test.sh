#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; GUI tests run under Xvfb.
# Usage: tools/test.sh [--sanitize | --tsan]
#   --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer, build tree build-asan/
#   --tsan      ThreadSanitizer over every test but the GUI ones, build tree build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build=build
flags=()
ctest_flags=()
case "${1:-}" in
--sanitize)
  build=build-asan
  flags=(-DTAVRIN_SANITIZE=ON -DTAVRIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ;;
--tsan)
  build=build-tsan
  flags=(-DTAVRIN_TSAN=ON -DTAVRIN_BENCH=OFF)
  ctest_flags=(-LE gui)
  export TSAN_OPTIONS=halt_on_error=1
  ;;
esac
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 "${ctest_flags[@]}"
