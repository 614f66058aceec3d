#!/usr/bin/env bash
# Builds the frame benchmark and runs it under Wine on a 3840 x 2160 virtual
# display of its own, so that both frame sizes fit on the screen.
#
#   bench/win32/run.sh [BUILD_DIR] [FRAMES]     (defaults: build/win32, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/win32}
frames=${2:-100}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" >/dev/null
fi
cmake --build "$build" -j8 --target zorbek_frame_bench >/dev/null

# A session apart from the build tree's test session, which may be running.
session=$(mktemp -d "$build/bench-frame.XXXXXX")
trap '"$root/tests/win32/common/session.sh" stop "$session"; rm -rf "$session"' EXIT
ZORBEK_TEST_SCREEN=3840x2160x24 "$root/tests/win32/common/session.sh" start "$session" >/dev/null
# shellcheck disable=SC1091
. "$session/wine-session/env"
wine "$build/bench/win32/zorbek_frame_bench.exe" "$frames"
