#!/usr/bin/env bash
# The panel of the real zorbek on Xvfb: in a window of its own it offers its
# keys; as a hack, whose keyboard is the daemon's, it offers none and keeps
# its other lines; in a window too small for it, as a settings page's
# preview with nine skins, it is left out.
#   panel_test.sh ZORBEK
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
# Two figures that never breed or bomb, so hardly anything passes the panel.
quiet=(-seed 7 -start-players 2 -player-spawn 0 -bomb-spawn 0 -no-auto-restart)

start_display 1024x768
# The panel of three skins, 284 x 96, rests 20 pixels in from the corner.
panel="284x96+$((1024 - 284 - 20))+$((768 - 96 - 20))"

# green_in GEOMETRY: pixels of the hints' green text (blended over the grey)
# in that part of the screen.
green_in() {
  shot "$test_dir/screen.png"
  region_pixels "$test_dir/screen.png" "$1" |
    awk -F, '$2 > 120 && $1 < 90 && $3 < 90 { n++ } END { print n + 0 }'
}
# white_in GEOMETRY: pixels of the white text and outline there.
white_in() {
  region_pixels "$test_dir/screen.png" "$1" | awk -F, '$1 > 150 && $1 == $2 && $2 == $3 { n++ } END { print n + 0 }'
}

"$zorbek" -window "${quiet[@]}" &
pid=$!
started "$pid"
xdotool search --sync --onlyvisible --name '^Zorbek$' >/dev/null
sleep 0.5
window_green=$(green_in "$panel")
window_white=$(white_in "$panel")
[ "$window_green" -ge 100 ] || fail "the window's panel offers no keys ($window_green green pixels)"
kill "$pid"
wait_gone "$pid" 2 || fail "the window did not end"
echo "ok: in a window of its own the panel offers the keys"

# As a hack on the root window, where no key reaches it.
"$zorbek" -root "${quiet[@]}" &
pid=$!
started "$pid"
sleep 1
kill -0 "$pid" || fail "the hack did not run on the root window"
hack_green=$(green_in "$panel")
hack_white=$(white_in "$panel")
[ "$hack_green" -eq 0 ] || fail "the hack's panel offers keys ($hack_green green pixels)"
# The timer, address and clock lines and the counts are still there.
[ "$hack_white" -ge $((window_white / 2)) ] ||
  fail "the hack's panel lost its other lines ($hack_white white pixels, $window_white in a window)"
kill "$pid"
wait_gone "$pid" 2 || fail "the hack did not end"
echo "ok: as a hack the panel offers no keys and keeps its other lines"

# A window of a settings page's preview: the nine skins' panel, 692 wide,
# is left out; three skins' panel, 284 wide, fits and is drawn.
for case in "1,2,3,4,5,6,7,8,9 0" "1,4,7 200"; do
  read -r skins least <<<"$case"
  "$zorbek" -window "${quiet[@]}" -skins "$skins" &
  pid=$!
  started "$pid"
  window=$(xdotool search --sync --onlyvisible --name '^Zorbek$' | head -n 1)
  xdotool windowsize "$window" 444 249
  sleep 0.7
  shot "$test_dir/screen.png"
  outline=$(region_pixels "$test_dir/screen.png" 444x249+0+0 | grep -c '^160,160,160$' || true)
  if [ "$least" -eq 0 ]; then
    [ "$outline" -eq 0 ] || fail "skins $skins: a panel in the 444 x 249 window ($outline outline pixels)"
  else
    [ "$outline" -ge "$least" ] || fail "skins $skins: no panel in the 444 x 249 window"
  fi
  kill "$pid"
  wait_gone "$pid" 2 || fail "the window did not end"
done
echo "ok: in a 444 x 249 window the panel is drawn when it fits and left out when not"
echo "panel_test: 1 passed, 0 failed"
