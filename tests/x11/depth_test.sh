#!/usr/bin/env bash
# zorbek on displays of other depths: on TrueColor visuals of 16, 15 and 30
# bits the same run shows the same picture as on 24 bits, to the precision of
# the visual; on an 8-bit display, whose visual is PseudoColor, it ends with a
# message.
#   depth_test.sh ZORBEK
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
size=640x480
# Above the panel, whose clock may read another second from run to run.
arena=640x360+0+0

# shot_at DEPTH FILE: the screen of a run that repeats, drawn on the root
# window of a display of DEPTH bits.
shot_at() {
  start_display "$size" "$1"
  "$zorbek" -root -seed 3 -test-ticks 50 &
  local pid=$!
  started "$pid"
  sleep 1.5
  kill -0 "$pid" || fail "zorbek ended on a display of $1 bits"
  shot "$2"
  kill "$pid"
  wait_gone "$pid" 2 || fail "zorbek did not end"
}

shot_at 24 "$test_dir/24.png"
lit=$("$IMAGE_CONVERT" "$test_dir/24.png" -crop "$arena" -threshold 10% -format "%[fx:int(mean*w*h)]" info:)
[ "$lit" -ge 5000 ] || fail "the 24-bit screen is nearly black ($lit pixels lit)"
# The fuzz is what a channel of the depth's fewer bits loses.
for case in "16 3%" "15 3%" "30 0.5%"; do
  read -r depth fuzz <<<"$case"
  shot_at "$depth" "$test_dir/$depth.png"
  "$IMAGE_CONVERT" "$test_dir/24.png" -crop "$arena" +repage "$test_dir/24-arena.png"
  "$IMAGE_CONVERT" "$test_dir/$depth.png" -crop "$arena" +repage "$test_dir/$depth-arena.png"
  differ=$(compare -metric AE -fuzz "$fuzz" "$test_dir/24-arena.png" "$test_dir/$depth-arena.png" \
    null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "at $depth bits $differ pixels differ from 24 bits by more than $fuzz"
  echo "ok: at $depth bits the picture is the 24-bit one within $fuzz"
done

start_display "$size" 8
fails_with "the window's visual is not TrueColor" "$zorbek" -root
echo "ok: on an 8-bit PseudoColor display it ends with a message"
echo "depth_test: 1 passed, 0 failed"
