# Sourced by the X11 tests: a virtual display of the test's own, screenshots
# and pixel reads, and cleanup of everything the test started.
#   start_display WxH [DEPTH] Xvfb on a free display, of 24 bits or DEPTH; sets DISPLAY
#   started PID               ends PID with the test
#   shot FILE                 the whole screen as PNG
#   region_pixels FILE WxH+X+Y    the pixels of a region, one "R,G,B" a line
#   wait_gone PID SECONDS     true once PID has ended within the time
#   fails_with MESSAGE COMMAND...  COMMAND exits 1 with the one line "zorbek: MESSAGE"
set -euo pipefail

IMAGE_CONVERT=/usr/bin/convert
test_started=()
test_dir=$(mktemp -d /tmp/zorbek-x11-test.XXXXXX)

end_test() {
  local i
  # Latest first, so that the display goes after its clients.
  for ((i = ${#test_started[@]} - 1; i >= 0; i--)); do kill "${test_started[i]}" 2>/dev/null || true; done
  rm -rf "$test_dir"
}
trap end_test EXIT

started() { test_started+=("$1"); }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb of SIZE (WxH) and DEPTH (default 24) and exports its DISPLAY.
# It keeps the root window's properties (the resources xrdb sets) when its
# last client goes.
start_display() {
  local fifo="$test_dir/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x${2:-24}" -nolisten tcp -noreset 3>"$fifo" >"$test_dir/xvfb.log" 2>&1 &
  started $!
  local number
  read -r -t 10 number <"$fifo" || fail "Xvfb did not start"
  rm "$fifo"  # free for the next display of the test
  export DISPLAY=":$number"
}

shot() { import -display "$DISPLAY" -window root "$1"; }

region_pixels() {
  "$IMAGE_CONVERT" "$1" -crop "$2" +repage -depth 8 txt:- |
    sed -n 's/.*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

wait_gone() {
  local pid=$1 tries
  tries=$(awk "BEGIN { print int($2 * 20) }")
  for _ in $(seq 1 "$tries"); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# fails_with MESSAGE COMMAND...: COMMAND exits 1 with the one line "zorbek:
# MESSAGE" on stderr.
fails_with() {
  local message=$1 status
  shift
  set +e
  "$@" >"$test_dir/out" 2>"$test_dir/err"
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
  [ "$(cat "$test_dir/err")" = "zorbek: $message" ] ||
    fail "$*: stderr is \"$(cat "$test_dir/err")\", not \"zorbek: $message\""
}
