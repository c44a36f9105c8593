#!/usr/bin/env bash
# Configures and builds into build/: the named targets, or everything (tests and
# benchmarks included) when none is named, e.g. `scripts/build.sh sarvo-kassor pos_printer`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
