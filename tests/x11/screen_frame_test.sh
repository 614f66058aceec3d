#!/usr/bin/env bash
# The real zorbek's screen after a run that repeats (-seed, -test-ticks: each
# tick with its frame, then the World holds still) is the frame that the
# composer makes of the same run in zorbek-frame, outside the panel's text;
# the text is checked by its boxes and colours (zorbek-frame-check). zorbek puts
# only each frame's damage, so the screen is that frame only if every change
# of the run reached it. Then a part of the window covered by another window
# and uncovered again is repainted from the kept frame, the frames-per-second
# corner with it.
#   screen_frame_test.sh ZORBEK ZORBEK_FRAME FRAME_CHECK ART_DIR
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
compose=$2
check=$3
art=$4

# The frames-per-second text's box in the bottom-left corner of the screen:
# "FPS: n" from 4 pixels in, left out of the comparison.
fps_box_width=80
fps_box_height=20
fps_white_least=20

# The screenshot against the frame, tried until the held frame is there. With
# the screen's HEIGHT, the frames-per-second text is to be in its box, which
# is left out of both.
#   screen_is_frame [HEIGHT]
screen_is_frame() {
  local height=${1:-} top box
  for _ in $(seq 1 20); do
    sleep 0.5
    import -display "$DISPLAY" -window root -depth 8 "$test_dir/shot.ppm"
    cp "$test_dir/frame.ppm" "$test_dir/compared.ppm"
    if [ -n "$height" ]; then
      top=$((height - fps_box_height))
      region_pixels "$test_dir/shot.ppm" "${fps_box_width}x${fps_box_height}+0+$top" |
        grep -c '^255,255,255$' >"$test_dir/white" || true
      box="rectangle 0,$top $((fps_box_width - 1)),$((height - 1))"
      for image in shot compared; do
        "$IMAGE_CONVERT" "$test_dir/$image.ppm" -fill black -draw "$box" "$test_dir/$image.ppm"
      done
      [ "$(cat "$test_dir/white")" -ge "$fps_white_least" ] || continue
    fi
    "$check" "$test_dir/shot.ppm" "$test_dir/compared.ppm" "$test_dir/text.txt" >"$test_dir/check" &&
      return 0
  done
  cat "$test_dir/check"
  return 1
}

# Starts zorbek full screen on a new display of SIZE for the run of OPTIONS and
# composes that run's frame; sets pid.
start_run() {
  local size=$1
  shift
  start_display "$size"
  "$compose" "$art" "$size" "$test_dir/frame.ppm" "$test_dir/text.txt" "$@" ||
    fail "zorbek-frame $*"
  "$zorbek" -fullscreen "$@" &
  pid=$!
  started "$pid"
  xdotool search --sync --onlyvisible --name '^Zorbek$' >/dev/null
}

# Screen size, then zorbek's options. Sizes that are not whole bands of the
# composer's, a crowd that breeds, bombs and leaves walls, one that thins out,
# a run whose last 220 ticks drift the panel 200 pixels left, and a run at
# display scale 2: the frame of the arena of 512 x 384 with each pixel a
# square of four, the panel's text at the scaled places and heights.
cases=(
  "1024x768 -seed 7 -test-ticks 600"
  "1000x700 -seed 3 -test-ticks 900 -start-players 400 -wall-spawn 60 -skins 2,5,8,9"
  "1024x768 -seed 21 -test-ticks 1100"
  "1024x768 -seed 7 -test-ticks 600 -scale 2"
)
for entry in "${cases[@]}"; do
  read -r size options <<<"$entry"
  # shellcheck disable=SC2086
  start_run "$size" $options
  # The ticks run as fast as frames are made; the held frame is there soon after.
  screen_is_frame || fail "$size $options: the screen is not the composed frame"
  cat "$test_dir/check"
  kill "$pid"
  wait_gone "$pid" 1 || fail "zorbek did not end"
done
echo "ok: after ${#cases[@]} runs the screen is the composed frame"

# Without -scale, the scale of the desktop's Xft.dpi: 192 draws at 2.
start_display 1024x768
echo "Xft.dpi: 192" | xrdb -nocpp -merge
"$compose" "$art" 1024x768 "$test_dir/frame.ppm" "$test_dir/text.txt" -seed 7 -test-ticks 600 \
  -scale 2 || fail "zorbek-frame -scale 2"
"$zorbek" -fullscreen -seed 7 -test-ticks 600 &
pid=$!
started "$pid"
xdotool search --sync --onlyvisible --name '^Zorbek$' >/dev/null
screen_is_frame || fail "Xft.dpi 192: the screen is not the composed frame at scale 2"
kill "$pid"
wait_gone "$pid" 1 || fail "zorbek did not end"
echo "ok: Xft.dpi 192 draws at scale 2"

# A window over the bottom left of the arena and its corner, clear of the
# panel; the World holds still, so nothing but the repaint of what was
# uncovered brings the pixels back.
start_run 1024x768 -seed 21 -test-ticks 1100 -fps
screen_is_frame 768 || fail "-fps: the screen is not the composed frame"
xmessage -geometry 480x300+0+468 covered 2>/dev/null &
cover=$!
started "$cover"
xdotool search --sync --onlyvisible --class "^Xmessage$" >/dev/null
import -display "$DISPLAY" -window root -depth 8 "$test_dir/shot.ppm"
"$check" "$test_dir/shot.ppm" "$test_dir/frame.ppm" "$test_dir/text.txt" >/dev/null &&
  fail "the covering window is not on the screen"
kill "$cover"
wait_gone "$cover" 1 || fail "the covering window did not go"
screen_is_frame 768 || fail "the uncovered part is not the composed frame"
cat "$test_dir/check"
echo "ok: an uncovered part of the window is repainted, the frames-per-second corner too"
kill "$pid"
wait_gone "$pid" 1 || fail "zorbek did not end"
echo "screen_frame_test: 3 passed, 0 failed"
