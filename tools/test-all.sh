#!/usr/bin/env bash
# Builds everything and runs every test: the native build (simulation, tools,
# art generator, benchmarks compile) and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset native
cmake --build --preset native
ctest --preset native
cmake --preset win32
cmake --build --preset win32
ctest --preset win32
