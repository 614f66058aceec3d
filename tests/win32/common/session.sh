#!/usr/bin/env bash
# A Wine session of a test run: a fresh 64-bit prefix and a virtual display of
# its own, shared by every test of one build tree, removed afterwards.
#
#   session.sh start BUILD_DIR   make the prefix and the display, write BUILD_DIR/wine-session/env
#   session.sh stop  BUILD_DIR   end Wine and the display, remove the session folder
#
# The env file holds WINEPREFIX, DISPLAY, WINEDEBUG and WINEDLLOVERRIDES; with-wine.sh reads it.
set -euo pipefail

action=${1:?usage: session.sh start|stop BUILD_DIR}
build=$(cd "${2:?usage: session.sh start|stop BUILD_DIR}" && pwd)
dir="$build/wine-session"

stop_session() {
  if [ -f "$dir/env" ]; then
    # shellcheck disable=SC1091
    . "$dir/env"
    WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
    if [ -f "$dir/xvfb.pid" ]; then kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true; fi
  fi
  rm -rf "$dir"
}

case "$action" in
stop)
  stop_session
  exit 0
  ;;
start)
  stop_session
  mkdir -p "$dir"
  ;;
*)
  echo "session.sh: unknown action $action" >&2
  exit 2
  ;;
esac

# shellcheck source-path=SCRIPTDIR source=wine_session.sh
. "$(dirname "$0")/wine_session.sh"

display=$(free_display 90 189) || { echo "session.sh: no free X display" >&2; exit 1; }
start_virtual_display "$display" "${ZORBEK_TEST_SCREEN:-1024x768x24}" "$dir/xvfb.log"
echo "$virtual_display_pid" >"$dir/xvfb.pid"

wine_settings
cat >"$dir/env" <<ENV
export WINEPREFIX='$dir/prefix'
export DISPLAY=':$display'
export WINEDEBUG='$WINEDEBUG'
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export WINEARCH='$WINEARCH'
ENV
# shellcheck disable=SC1091
. "$dir/env"
make_prefix "$dir/wineboot.log"

# Addresses opened through the shell go to our logger, which appends each one
# to the address log (address_log.h), so tests see exactly what was opened.
mkdir -p "$WINEPREFIX/drive_c/zorbek-test"
logurl=$(winepath -w "$build/tests/win32/common/logurl.exe")
for scheme in http https; do
  wine reg add "HKCR\\$scheme\\shell\\open\\command" /ve /d "\"$logurl\" \"%1\"" /f >/dev/null 2>&1
done
wineserver -w
echo "wine session ready: $WINEPREFIX on display :$display"
