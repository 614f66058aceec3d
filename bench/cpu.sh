#!/usr/bin/env bash
# What the running saver costs: CPU of the saver, the Wine server and the X
# server, frames presented and pixels copied to the window, for the real
# `zorbek.scr /s` under Wine on an Xvfb display of its own.
#
#   bench/cpu.sh [OPTIONS] [BUILD_DIR]          (default BUILD_DIR: build/win32)
#
#   --warmup S        seconds from the saver's window appearing to the start of
#                     the measurement (default 5)
#   --measure S       seconds measured (default 30)
#   --screens LIST    screen sizes, e.g. '1920x1080 3840x2160' (the default)
#   --figures LIST    'default' or a population for StartPlayers, MaxPlayers
#                     and SkinPlayers alike (default 'default 3000 10000')
#   --frame-gap MS    quiet time that ends a frame (default 3, see below)
#   --linux PATH      measure the native X11 program PATH instead: it is run as
#                     `PATH -window-id ID` in a screen-sized window of the
#                     display, with `-start-players N -max-players N
#                     -skin-players N` for a population
#
# Each screen size gets a fresh Wine prefix and Xvfb display
# (tests/win32/common/session.sh); each run writes the settings to the
# prefix's C:\windows\zorbek.ini (removed for 'default'), starts the saver,
# waits for the warm-up, measures, then ends the saver and the Wine server.
#
# What is counted, over the measured window only:
# - CPU: utime + stime from /proc/PID/stat of the saver process, the Wine
#   server, the prefix's other Wine processes together (services, explorer,
#   ...) and Xvfb, as a share of one core of wall time. Threads are included.
# - Frames and pixels: bench/paint_counter.cpp, built here with the host
#   compiler, watches the saver's X window (found by the _NET_WM_PID that
#   Wine sets) through the X DAMAGE extension, so the saver is not touched.
#   Every drawing request that reaches the window (for Wine, one upload of
#   its window surface per flush) is a report; the boxes of a report, clipped
#   to the window, summed over all reports, are the pixels copied. Reports
#   closer together than the frame gap make one frame, so a frame flushed in
#   several pieces counts once. Watching adds one damage event per box to the
#   X server's work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
. "$root/bench/common.sh"

warmup=5
measure=30
screens="1920x1080 3840x2160"
figures="default 3000 10000"
frame_gap=3
linux_program=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
  --warmup) warmup=${2:?}; shift 2 ;;
  --measure) measure=${2:?}; shift 2 ;;
  --screens) screens=${2:?}; shift 2 ;;
  --figures) figures=${2:?}; shift 2 ;;
  --frame-gap) frame_gap=${2:?}; shift 2 ;;
  --linux) linux_program=${2:?}; shift 2 ;;
  -h | --help) usage ;;
  -*) echo "cpu.sh: unknown option $1" >&2; usage ;;
  *) [ -z "$build" ] || usage; build=$1; shift ;;
  esac
done

if [ -n "$linux_program" ]; then
  [ -x "$linux_program" ] || { echo "cpu.sh: $linux_program is not executable" >&2; exit 2; }
  subject=$linux_program
else
  build=$(cd "${build:-$root/build/win32}" && pwd)
  saver="$build/saver/zorbek.scr"
  [ -f "$saver" ] || { echo "cpu.sh: no $saver" >&2; exit 2; }
  subject=$saver
fi

# How long to wait for a window or a display to appear, in tenths of a second.
appear_tries=300
settings_section="ScreenSaver.Zorbek"

work=$(mktemp -d /tmp/zorbek-cpu.XXXXXX)
subject_pid=""
holder_pid=""
xvfb_pid=""
session=""

end_subject() {
  for pid in $subject_pid $holder_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  subject_pid=""
  holder_pid=""
  if [ -n "$session" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
}

end_display() {
  if [ -n "$session" ]; then "$root/tests/win32/common/session.sh" stop "$session" || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  session=""
  xvfb_pid=""
}

cleanup() {
  end_subject
  end_display
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

counter="$work/paint_counter"
build_paint_counter "$counter"

# Processes of our Wine prefix, by their environment.
prefix_pids() {
  grep -lzx "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

start_display() {
  local size=$1
  if [ -z "$linux_program" ]; then
    session="$work/session-$size"
    mkdir -p "$session"
    echo "cpu.sh: starting a Wine session on a $size display" >&2
    ZORBEK_TEST_SCREEN="${size}x24" "$root/tests/win32/common/session.sh" start "$session" >/dev/null
    # shellcheck disable=SC1091
    . "$session/wine-session/env"
    xvfb_server_pid=$(cat "$session/wine-session/xvfb.pid")
    return
  fi
  # No Wine needed: a bare display.
  start_xvfb "$size" "$work"
  xvfb_server_pid=$xvfb_pid
}

# Starts the subject for a population ('default' or N) and sets subject_pid
# and window.
start_subject() {
  local size=$1 population=$2
  window=""
  if [ -z "$linux_program" ]; then
    local ini="$WINEPREFIX/drive_c/windows/zorbek.ini"
    rm -f "$ini"
    if [ "$population" != default ]; then
      printf '[%s]\r\nStartPlayers=%s\r\nMaxPlayers=%s\r\nSkinPlayers=%s\r\n' \
        "$settings_section" "$population" "$population" "$population" >"$ini"
    fi
    wine "$saver" /s >"$work/subject.log" 2>&1 &
    subject_pid=$!
    for _ in $(seq "$appear_tries"); do
      window=$(xdotool search --onlyvisible --pid "$subject_pid" 2>/dev/null | head -n1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
  else
    "$counter" --create "$size" >"$work/holder" &
    holder_pid=$!
    for _ in $(seq "$appear_tries"); do
      window=$(head -n1 "$work/holder")
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "cpu.sh: the window for $subject did not appear" >&2; exit 1; }
    local options=()
    if [ "$population" != default ]; then
      options=(-start-players "$population" -max-players "$population" -skin-players "$population")
    fi
    "$linux_program" -window-id "$window" "${options[@]}" >"$work/subject.log" 2>&1 &
    subject_pid=$!
  fi
  [ -n "$window" ] || { echo "cpu.sh: no window appeared for $subject" >&2; exit 1; }
}

# One measured run; appends a table row to $work/rows.
measure_run() {
  local size=$1 population=$2
  start_subject "$size" "$population"
  sleep "$warmup"
  if ! kill -0 "$subject_pid" 2>/dev/null; then
    echo "cpu.sh: $subject ended early:" >&2
    tail -n 20 "$work/subject.log" >&2
    exit 1
  fi

  local servers=() others=()
  if [ -z "$linux_program" ]; then
    local pid
    for pid in $(prefix_pids); do
      [ "$pid" = "$subject_pid" ] && continue
      case "$(cat "/proc/$pid/comm" 2>/dev/null)" in
      wineserver*) servers+=("$pid") ;;
      *) others+=("$pid") ;;
      esac
    done
    [ ${#servers[@]} -gt 0 ] || { echo "cpu.sh: no Wine server found" >&2; exit 1; }
  fi

  local s0 w0 x0 o0 start s1 w1 x1 o1 elapsed counts
  s0=$(cpu_ticks "$subject_pid")
  w0=$(sum_ticks "${servers[@]}")
  x0=$(cpu_ticks "$xvfb_server_pid")
  o0=$(sum_ticks "${others[@]}")
  start=$EPOCHREALTIME
  counts=$("$counter" --count "$window" "$measure" "$frame_gap")
  s1=$(cpu_ticks "$subject_pid")
  w1=$(sum_ticks "${servers[@]}")
  x1=$(cpu_ticks "$xvfb_server_pid")
  o1=$(sum_ticks "${others[@]}")
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  kill -0 "$subject_pid" 2>/dev/null || { echo "cpu.sh: $subject ended while measured" >&2; exit 1; }
  end_subject

  local seconds reports frames pixels
  read -r seconds reports frames pixels < <(tr -c '0-9.\n' ' ' <<<"$counts")
  local width=${size%x*} height=${size#*x}
  local wine_columns=""
  if [ -z "$linux_program" ]; then
    wine_columns=" $(share $((w1 - w0)) "$elapsed") | $(share $((o1 - o0)) "$elapsed") |"
  fi
  awk -v size="$size" -v pop="$population" -v subj="$(share $((s1 - s0)) "$elapsed")" \
    -v wine="$wine_columns" -v x="$(share $((x1 - x0)) "$elapsed")" \
    -v f="$frames" -v r="$reports" -v p="$pixels" -v s="$seconds" -v area=$((width * height)) \
    'function grouped(n,    text) {
       text = sprintf("%.0f", n)
       while (text ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", text)
       return text
     }
     BEGIN {
       per = f ? p / f : 0
       printf "| %s | %s | %s |%s %s | %.1f | %.2f | %s | %.1f %% |\n",
         size, (pop == "default" ? pop : grouped(pop)), subj, wine, x, f / s, f ? r / f : 0,
         grouped(per), 100 * per / area
     }' >>"$work/rows"
}

: >"$work/rows"
for size in $screens; do
  start_display "$size"
  for population in $figures; do
    echo "cpu.sh: $size, $population figures: ${warmup} s warm-up, ${measure} s measured" >&2
    measure_run "$size" "$population"
  done
  end_display
done

echo "$subject, ${warmup} s warm-up, ${measure} s measured, CPU in % of one core"
echo
if [ -z "$linux_program" ]; then
  echo "| screen | figures | saver | wineserver | other Wine | Xvfb | frames/s | reports/frame | pixels/frame | of screen |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
else
  echo "| screen | figures | program | Xvfb | frames/s | reports/frame | pixels/frame | of screen |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|"
fi
cat "$work/rows"
