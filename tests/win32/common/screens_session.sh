#!/usr/bin/env bash
# A Wine session for the tests that need a screen unlike the shared session's
# single 24-bit one: its own prefix, and for each run a display of its own
# made for that run alone.
#
#   screens_session.sh start BUILD_DIR   make the prefix, write BUILD_DIR/wine-screens/env
#   screens_session.sh run BUILD_DIR SCREEN PROGRAM [ARGS...]
#                                        start the display SCREEN, run PROGRAM under
#                                        Wine on it, then end Wine and the display
#   screens_session.sh stop BUILD_DIR    end Wine, remove the session folder
#
# SCREEN is one of
#   right-of, left-of   Xorg's dummy driver with two monitors, 1024 x 768 and 800 x 600
#                       beside it on that side (Xorg runs only as root: as another user
#                       the run is skipped, exit code 77)
#   depth16             Xvfb with one 1024 x 768 screen of 16 bits per pixel
#   dpiN                Xvfb with one 1024 x 768 screen of 24 bits per pixel, and the
#                       prefix's display scaling set to N dots per inch (96 is 100 %)
# The prefix is shared by the runs, which must therefore take it one at a time.
set -euo pipefail

usage="usage: screens_session.sh start|stop BUILD_DIR | run BUILD_DIR SCREEN PROGRAM [ARGS...]"
action=${1:?$usage}
build=$(cd "${2:?$usage}" && pwd)
dir="$build/wine-screens"
skipped=77

# shellcheck source-path=SCRIPTDIR source=wine_session.sh
. "$(dirname "$0")/wine_session.sh"

end_wine() {
  if [ -f "$dir/env" ]; then
    # shellcheck disable=SC1091
    . "$dir/env"
    wineserver -k 2>/dev/null || true
  fi
}

# Starts the display for SCREEN on a free display number, its files in FOLDER;
# sets display and virtual_display_pid. Another test run may take the number
# between the check and the start, so a failed start tries the next one.
start_screen() {
  local screen=$1 folder=$2 first=190
  for _ in 1 2 3 4 5; do
    display=$(free_display "$first" 249) || break
    first=$((display + 1))
    case "$screen" in
    right-of | left-of)
      if start_dummy_xorg "$display" 24 "$folder"; then
        DISPLAY=":$display" arrange_two_monitors "$screen" && return 0
      fi
      ;;
    depth16 | dpi*)
      local depth=24
      [ "$screen" = depth16 ] && depth=16
      start_virtual_display "$display" "1024x768x$depth" "$folder/xvfb.log"
      wait_for_display "$display" "$virtual_display_pid" && return 0
      ;;
    esac
    kill "$virtual_display_pid" 2>/dev/null || true
    wait "$virtual_display_pid" 2>/dev/null || true
  done
  echo "screens_session.sh: could not start the display $screen (see $folder)" >&2
  return 1
}

case "$action" in
start)
  end_wine
  rm -rf "$dir"
  mkdir -p "$dir"
  wine_settings
  cat >"$dir/env" <<ENV
export WINEPREFIX='$dir/prefix'
export WINEDEBUG='$WINEDEBUG'
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export WINEARCH='$WINEARCH'
ENV
  # shellcheck disable=SC1091
  . "$dir/env"
  # Without a display: each run brings its own.
  DISPLAY='' make_prefix "$dir/wineboot.log"
  echo "wine screens session ready: $WINEPREFIX"
  ;;
stop)
  end_wine
  # A run ended by force (a test timeout) leaves its display server behind.
  for pid_file in "$dir"/*/display.pid; do
    if [ -f "$pid_file" ]; then kill "$(cat "$pid_file")" 2>/dev/null || true; fi
  done
  rm -rf "$dir"
  ;;
run)
  screen=${3:?$usage}
  program=${4:?$usage}
  shift 4
  case "$screen" in
  right-of | left-of)
    if [ "$(id -u)" -ne 0 ]; then
      echo "skipped: two monitors need Xorg with the dummy driver, which runs only as root"
      exit "$skipped"
    fi
    command -v Xorg >/dev/null || { echo "screens_session.sh: no Xorg (tools/install-deps.sh)" >&2; exit 2; }
    ;;
  depth16) ;;
  dpi[0-9]*) ;;
  *)
    echo "screens_session.sh: unknown screen $screen" >&2
    exit 2
    ;;
  esac
  [ -f "$dir/env" ] || { echo "screens_session.sh: no session in $dir (start it first)" >&2; exit 2; }
  folder="$dir/$screen"
  rm -rf "$folder"
  mkdir -p "$folder"
  start_screen "$screen" "$folder"
  echo "$virtual_display_pid" >"$folder/display.pid"
  trap 'end_wine; kill "$virtual_display_pid" 2>/dev/null; wait "$virtual_display_pid" 2>/dev/null || true' EXIT
  # shellcheck disable=SC1091
  . "$dir/env"
  export DISPLAY=":$display"
  # The display scaling of an earlier run stays in the prefix: every run sets its own.
  dpi=96
  case "$screen" in dpi*) dpi=${screen#dpi} ;; esac
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # The wineserver of an earlier run saw another display, or another scaling,
  # which Wine reads as its server starts: this run starts its own.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wine "$program" "$@"
  ;;
*)
  echo "screens_session.sh: unknown action $action" >&2
  exit 2
  ;;
esac
