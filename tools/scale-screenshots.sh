#!/usr/bin/env bash
# The pictures of the display scale in docs/windows.md: one run that repeats (-seed,
# and a test option that holds the World still after its ticks) shown at
# scale 1 on a 1024 x 768 screen and at scale 2 on a 2048 x 1536 one, the
# same arena of 1024 x 768 logical pixels, by the Linux program on Xvfb.
#
#   tools/scale-screenshots.sh [BUILD_DIR]   (default build/native; writes docs/scale-1.png, docs/scale-2.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
zorbek="$build/saver/shell/x11/zorbek"
[ -x "$zorbek" ] || { echo "scale-screenshots: build $zorbek first (cmake --build --preset native)" >&2; exit 2; }
run_options=(-seed 7 -test-ticks 600)

# Runs zorbek at SCALE full screen on a display of SIZE and saves the screen as FILE.
shoot() {
  local scale=$1 size=$2 file=$3 fifo display xvfb pid
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 10 display <"$fifo"
  rm -f "$fifo"
  DISPLAY=":$display" "$zorbek" -fullscreen -scale "$scale" "${run_options[@]}" &
  pid=$!
  # The ticks run as fast as frames are made; the held frame is there soon after.
  sleep 3
  import -display ":$display" -window root "$file"
  kill "$pid" "$xvfb" 2>/dev/null || true
  wait "$pid" "$xvfb" 2>/dev/null || true
}

shoot 1 1024x768 docs/scale-1.png
shoot 2 2048x1536 docs/scale-2.png
echo "scale-screenshots: docs/scale-1.png, docs/scale-2.png"
