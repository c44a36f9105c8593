#!/usr/bin/env bash
# Builds the whole project (the program, the tests, the benchmarks some tests run) with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs every test
# there; a sanitizer report fails its test and prints its stack.
#   scripts/sanitize.sh [JOBS] [ctest arguments...]
# JOBS (default: the number of cores) is used for the build and for ctest, e.g.
#   scripts/sanitize.sh 3 -R 'LineEdits|PrintersPage'
# Leak detection is off: Qt and the test fixtures keep objects alive until exit.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
case "${1:-}" in
  -j) jobs=$2; shift 2 ;;
  -j[0-9]*) jobs=${1#-j}; shift ;;
  [0-9]*) jobs=$1; shift ;;
esac

scripts/install-deps.sh

# Also in force while building: gtest_discover_tests runs each test program to list its tests.
export ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d); chmod 700 "$runtime"; export XDG_RUNTIME_DIR="$runtime"
trap 'rm -rf "$runtime"' EXIT

# Debug line tables for the reports' stacks; -O1 keeps the tests quick and the stacks exact.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DSARVO_SANITIZE=address,undefined >/dev/null
cmake --build build-sanitize -j"$jobs"

cd build-sanitize
ctest --output-on-failure -j"$jobs" --timeout 600 "$@"
