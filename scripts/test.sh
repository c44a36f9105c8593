#!/usr/bin/env bash
# Installs what is missing, builds the test programs and what they run, and runs
# every test. (`scripts/build.sh` with no target builds the benchmarks too.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/cups-pdf-queue.sh # a virtual printer for the printing round trip
scripts/build.sh test_programs
# What the build cannot say of the layers: SQL text, money in screens, include loops, the
# libraries' symbols (also a test).
python3 scripts/check-layout.py --build build
export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d); chmod 700 "$runtime"; export XDG_RUNTIME_DIR="$runtime"
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
