#!/usr/bin/env bash
# Builds everything and runs every test: the native build (simulation, tools,
# art generator, benchmarks compile), the web page in a headless Chromium
# (against the native build's frames), the Windows build under Wine, then the
# native build again under AddressSanitizer and UndefinedBehaviorSanitizer
# with long zorbek-sim runs, and the fuzz harnesses for about 20 s each.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset native
cmake --build --preset native
ctest --preset native
cmake --preset web
cmake --build --preset web
ctest --preset web
cmake --preset win32
cmake --build --preset win32
ctest --preset win32
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
tools/sim-long-runs.sh build/sanitize/tools/zorbek-sim/zorbek-sim
tools/fuzz.sh 20
