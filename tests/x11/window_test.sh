#!/usr/bin/env bash
# The real zorbek on Xvfb: bad options, its own window's keys (with a
# stand-in xdg-open that logs the addresses), N, a resize, Q; the end on
# SIGTERM and SIGINT with the X resources freed; a hack in another program's
# window that ends when that window is destroyed.
#   window_test.sh ZORBEK GAME_SITE_ADDRESS PROJECT_PAGE_ADDRESS
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
site=$2
page=$3

# --- options -------------------------------------------------------------
for line in "-bogus" "--start-players many" "-skins 1,x" "-max-players" "-window extra"; do
  set +e
  # shellcheck disable=SC2086
  DISPLAY= "$zorbek" $line >"$test_dir/out" 2>"$test_dir/err"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "\"$line\" exited $status, not 2"
  grep -q "^zorbek: " "$test_dir/err" || fail "\"$line\": no message"
  grep -q "^usage: zorbek" "$test_dir/err" || fail "\"$line\": no usage on stderr"
  [ ! -s "$test_dir/out" ] || fail "\"$line\" wrote to stdout"
done
echo "ok: bad options exit 2 with the usage"

DISPLAY='' "$zorbek" -h >"$test_dir/out" 2>"$test_dir/err" || fail "-h exited $?, not 0"
grep -q "^usage: zorbek" "$test_dir/out" || fail "-h: no usage on stdout"
[ ! -s "$test_dir/err" ] || fail "-h wrote to stderr"
DISPLAY='' "$zorbek" --version >"$test_dir/out" 2>"$test_dir/err" || fail "--version exited $?"
grep -qx "zorbek [0-9.]*" "$test_dir/out" || fail "--version printed \"$(cat "$test_dir/out")\""
echo "ok: -h prints the usage, --version the version"

fails_with "cannot open the display \"\"" env DISPLAY= "$zorbek"

start_display 1280x1024
server=${test_started[-1]}
# Beyond the ids of every client the server can have.
fails_with "no window 0x7fe00001" "$zorbek" -window-id 0x7fe00001
# Xlib would cut an id above 32 bits to another client's window.
fails_with 'XSCREENSAVER_WINDOW: "0x100000001" is too large' \
  env XSCREENSAVER_WINDOW=0x100000001 "$zorbek" -root
fails_with 'XSCREENSAVER_WINDOW: " 0x7fe00001" is not a number' \
  env XSCREENSAVER_WINDOW=" 0x7fe00001" "$zorbek" -root
echo "ok: no display, no such window or a bad XSCREENSAVER_WINDOW exits 1 with one line"

# --- the desktop window ----------------------------------------------------
mkdir "$test_dir/bin"
cat >"$test_dir/bin/xdg-open" <<'STANDIN'
#!/bin/sh
echo "$1" >>"$ZORBEK_OPENED_LOG"
STANDIN
chmod +x "$test_dir/bin/xdg-open"
opened="$test_dir/opened"
: >"$opened"

# Two figures that never breed, bomb or restart, so that hardly anything
# passes under the panel's text and outline that the checks below read.
PATH="$test_dir/bin:$PATH" ZORBEK_OPENED_LOG="$opened" "$zorbek" -window -seed 7 \
  -start-players 2 -player-spawn 0 -bomb-spawn 0 -no-auto-restart &
pid=$!
started "$pid"
window=$(xdotool search --sync --onlyvisible --name '^Zorbek$' | head -n 1)
xdotool mousemove 200 200  # no window manager: the keyboard goes where the pointer is

# The panel of three skins is 284 x 96, 20 pixels in from the right and the
# bottom, and rests there for the first ten seconds, as after a resize.
panel_x=$((1024 - 284 - 20))
panel_y=$((768 - 116))

# The top edge of the panel: its white outline blended at 160 over black.
outline_at() {
  shot "$test_dir/outline.png"
  region_pixels "$test_dir/outline.png" "284x1+$1+$2" | grep -c '^160,160,160$' || true
}
[ "$(outline_at "$panel_x" "$panel_y")" -ge 200 ] || fail "no panel at ($panel_x, $panel_y)"
# A resize and back between two ticks: the last size wins, so the arena and
# its panel stay, and the part that grew back, the panel's, is drawn again.
for _ in 1 2 3; do
  xdotool windowsize "$window" 500 400 windowsize "$window" 1024 768
  sleep 0.3
  [ "$(outline_at "$panel_x" "$panel_y")" -ge 200 ] ||
    fail "after a resize and back the panel is not whole at ($panel_x, $panel_y)"
done
echo "ok: a resize and back leaves the window whole"
xdotool windowsize "$window" 800 600
sleep 0.5
panel_x=$((800 - 284 - 20))
panel_y=$((600 - 116))
[ "$(outline_at "$panel_x" "$panel_y")" -ge 200 ] ||
  fail "after the resize the panel is not 20 pixels in from the new corner"
echo "ok: a resize measures the arena anew"

# The timer's line ends 4 pixels in from the panel's right edge with its
# text bottom 70 below the top.
timer_region="120x14+$((panel_x + 284 - 124))+$((panel_y + 70 - 14))"

# The text of the timer's line alone: pixels as bright as blended white
# text, which neither the grey fill nor a sprite under it reaches.
timer_mask() {
  shot "$test_dir/timer.png"
  "$IMAGE_CONVERT" "$test_dir/timer.png" -crop "$timer_region" +repage -channel RGB -separate \
    -evaluate-sequence Min -threshold 58% "$1"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# The timer's readings over the two and a half seconds after the resize,
# which started the arena afresh: 0:01 and 0:02
# among them whenever the first shot comes within a second of the start.
for i in 0 1 2 3 4 5 6 7; do
  timer_mask "$test_dir/start$i.png"
  sleep 0.3
done
sleep 1
timer_mask "$test_dir/before_n.png"  # 0:03 or later
xdotool key n
sleep 0.1
timer_mask "$test_dir/after_n.png"
same_image "$test_dir/before_n.png" "$test_dir/after_n.png" && fail "N did not change the timer"
sleep 1.2
timer_mask "$test_dir/later.png"  # 0:01 or 0:02 since N, if N started the timer again
restarted=no
for i in 0 1 2 3 4 5 6 7; do
  if same_image "$test_dir/start$i.png" "$test_dir/later.png"; then restarted=yes; fi
done
[ "$restarted" = yes ] || fail "a second after N the timer does not read as a second after the start"
echo "ok: N restarts the arena (the timer starts again)"

xdotool key space
xdotool key d
for _ in $(seq 1 40); do
  [ "$(wc -l <"$opened")" -ge 2 ] && break
  sleep 0.05
done
[ "$(sed -n 1p "$opened")" = "$site" ] || fail "Space opened \"$(sed -n 1p "$opened")\", not $site"
[ "$(sed -n 2p "$opened")" = "$page" ] || fail "D opened \"$(sed -n 2p "$opened")\", not $page"
kill -0 "$pid" || fail "the window ended after Space or D"
echo "ok: Space and D open the game site and the project page"


xdotool key q
wait_gone "$pid" 2 || fail "Q did not end the window"
wait "$pid" || fail "Q: exit status $?"
echo "ok: Q quits"

# --- stopping by signal --------------------------------------------------------
shared_segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid' | wc -l; }
for signal in TERM INT; do
  "$zorbek" -window &
  pid=$!
  started "$pid"
  window=$(xdotool search --sync --onlyvisible --name '^Zorbek$' | head -n 1)
  sleep 0.5
  [ "$(shared_segments_of "$pid")" -ge 1 ] || fail "no shared image while running"
  kill -s "$signal" "$pid"
  wait_gone "$pid" 1 || fail "SIG$signal did not end it within a second"
  wait "$pid" || fail "SIG$signal: exit status $?"
  xwininfo -id "$window" >/dev/null 2>&1 && fail "SIG$signal: the window is still there"
  [ "$(shared_segments_of "$pid")" -eq 0 ] || fail "SIG$signal: shared memory left behind"
done
echo "ok: SIGTERM and SIGINT end it within a second, window and shared memory freed"

# --- a hack in a window it was handed ----------------------------------------
"$zorbek" -window &
host=$!
started "$host"
window=$(xdotool search --sync --onlyvisible --name '^Zorbek$' | head -n 1)
"$zorbek" -window-id "$window" -start-players 500 &
hack=$!
started "$hack"
sleep 1
kill -0 "$hack" || fail "the hack did not run in window $window"
xdotool key q  # ends the host, which destroys its window
wait_gone "$host" 2 || fail "the host window did not close"
wait_gone "$hack" 1 || fail "the hack outlived its window"
wait "$hack" || fail "the hack's exit status $? on its window's destruction"
echo "ok: a hack ends when its window is destroyed"

# --- the X server going away ----------------------------------------------
"$zorbek" -window 2>"$test_dir/err" &
pid=$!
started "$pid"
xdotool search --sync --onlyvisible --name '^Zorbek$' >/dev/null
sleep 0.3
kill "$server"
wait_gone "$pid" 5 || fail "zorbek outlived the X server"
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 1 ] || fail "the server's end: exit status $status, not 1"
[ "$(cat "$test_dir/err")" = "zorbek: the X server went away" ] ||
  fail "the server's end: stderr is \"$(cat "$test_dir/err")\""
echo "ok: the X server's end ends zorbek with its own message"
echo "window_test: 1 passed, 0 failed"
