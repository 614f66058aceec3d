#!/usr/bin/env bash
# Builds everything (the native tools and the Windows saver and installer) and
# starts zorbek.scr full screen under Wine on the current display;
# it ends as a screen saver does, on a key, a click or a mouse move.
# Without a display it runs the saver on a virtual one for a few seconds,
# saves screenshots into a folder and prints where (ZORBEK_SHOTS overrides it).
#
#   tools/run.sh --web [PORT]   builds the web page instead, serves it on
#                               http://127.0.0.1:PORT/ (default 8000) and opens
#                               it in the browser; Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

if [ "${1:-}" = "--web" ]; then
  port=${2:-8000}
  cmake --preset web >/dev/null
  cmake --build --preset web
  address="http://127.0.0.1:$port/"
  echo "run: the page is in $root/build/web/page (index.html opens from the file system too)"
  echo "run: serving it on $address; Ctrl+C stops"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build/web/page" &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  sleep 0.5
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
    xdg-open "$address" >/dev/null 2>&1 || true
  fi
  wait "$server"
  exit 0
fi
cmake --preset native >/dev/null
cmake --build --preset native
cmake --preset win32 >/dev/null
cmake --build --preset win32
saver="$root/build/win32/saver/zorbek.scr"

# shellcheck source-path=SCRIPTDIR source=../tests/win32/common/wine_session.sh
. "$root/tests/win32/common/wine_session.sh"

# A prefix of the run's own, so that a user's Wine settings stay untouched;
# zorbek.ini lands in its drive_c/windows. It is kept between runs.
export WINEPREFIX="$root/build/win32/run-prefix"
wine_settings

prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run: making the Wine prefix $WINEPREFIX (once, about 20 seconds)"
    make_prefix /dev/null
  fi
}

if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  echo "run: zorbek.scr /s on $DISPLAY (Space, D, N; any other key or the mouse ends it)"
  wine "$saver" /s
  wineserver -w
  exit 0
fi

shots=${ZORBEK_SHOTS:-$root/build/win32/screenshots}
mkdir -p "$shots"
# Displays below those of the test sessions, so that a run and a test run can go on at once.
display=$(free_display 70 89) || { echo "run: no free X display" >&2; exit 1; }
start_virtual_display "$display" "${ZORBEK_SCREEN:-1024x768x24}" /dev/null
xvfb=$virtual_display_pid
export DISPLAY=":$display"
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

prepare_prefix
echo "run: no display; running zorbek.scr /s on the virtual display $DISPLAY"
wine "$saver" /s &
saver_pid=$!
# The first bombs go off after three seconds; walls and deaths follow.
sleep 5
for i in 1 2 3; do
  import -window root "$shots/zorbek-$i.png"
  sleep 6
done
# A mouse move ends the saver as it would end it for a user.
xdotool mousemove 10 10 mousemove 200 200 >/dev/null 2>&1 || true
for _ in $(seq 1 100); do kill -0 "$saver_pid" 2>/dev/null || break; sleep 0.1; done
echo "run: screenshots saved in $shots:"
ls -1 "$shots"/zorbek-*.png
