#!/usr/bin/env bash
# The real zorbek's screen after a run that repeats (-seed, -test-ticks: each
# tick with its frame, then the World holds still) is the frame that the
# composer makes of the same run in zorbek-frame, outside the panel's text;
# the text is checked by its boxes and colours (x11_frame_check).
#   screen_frame_test.sh ZORBEK ZORBEK_FRAME FRAME_CHECK ART_DIR
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
compose=$2
check=$3
art=$4

# Screen size, then zorbek's options. Sizes that are not whole bands of the
# composer's, a crowd that breeds, bombs and leaves walls, one that thins out.
cases=(
  "1024x768 -seed 7 -test-ticks 600"
  "1000x700 -seed 3 -test-ticks 900 -start-players 400 -wall-spawn 60 -skins 2,5,8,9"
)
for entry in "${cases[@]}"; do
  read -r size options <<<"$entry"
  start_display "$size"
  # shellcheck disable=SC2086
  "$compose" "$art" "$size" "$test_dir/frame.ppm" "$test_dir/text.txt" $options ||
    fail "zorbek-frame $options"
  # shellcheck disable=SC2086
  "$zorbek" -fullscreen $options &
  pid=$!
  started "$pid"
  xdotool search --sync --onlyvisible --name '^Zorbek$' >/dev/null
  # The ticks run as fast as frames are made; the held frame is there soon after.
  passed=no
  for _ in $(seq 1 20); do
    sleep 0.5
    import -display "$DISPLAY" -window root -depth 8 "$test_dir/shot.ppm"
    if "$check" "$test_dir/shot.ppm" "$test_dir/frame.ppm" "$test_dir/text.txt" >"$test_dir/check"; then
      passed=yes
      break
    fi
  done
  cat "$test_dir/check"
  [ "$passed" = yes ] || fail "$size $options: the screen is not the composed frame"
  kill "$pid"
  wait_gone "$pid" 1 || fail "zorbek did not end"
done
echo "screen_frame_test: ${#cases[@]} passed, 0 failed"
