#!/usr/bin/env bash
# What the web page costs in a real browser, against the Linux program: CPU of
# all of Debian's chromium's processes and of the X server, frames a second
# at the defaults and with 10,000 living figures, and the page's bytes.
#
#   bench/web/cpu.sh [OPTIONS]
#
#   --warmup S         seconds from the page's first frame to the start of
#                      the measurement (default 5)
#   --measure S        seconds measured (default 30)
#   --screen WxH       size of the display and of the browser's window
#                      (default 1920x1080)
#   --skip-linux       leave out the Linux program
#   --screenshot FILE  also save the screen, as PNG, at the end of the
#                      warm-up of the page at its defaults
#
# Needs build/web/page (cmake --preset web), build/native (cmake --preset
# native) for the Linux program, and tests/web/node_modules (npm ci there).
#
# The page is served by `python3 -m http.server` on 127.0.0.1 from
# build/web/page and opened at http://127.0.0.1:PORT/ in chromium, headed
# (--kiosk, its window made the screen's size) on an Xvfb display of its own,
# with a fresh profile for each run. Runs, one after the other:
# - the page at its defaults;
# - the page with ?start-players=10000&max-players=10000&skin-players=10000
#   &bomb-spawn=0 (no bombs, so nobody dies);
# - the Linux program at its defaults on the same screen size, measured by
#   bench/cpu.sh --linux.
#
# What is counted, over the measured window only:
# - CPU: utime + stime from /proc/PID/stat, threads included, of every
#   process of the browser (its process tree, and the crash handlers that
#   leave it, found by an environment variable set for the browser alone),
#   by kind (browser, renderer, GPU, other: zygotes, utilities, crash
#   handlers), and of Xvfb, as a share of one core of wall time. A process
#   that ends within the window loses what it used there.
# - Frames put to the canvas: Module._zorbek_frames_shown() at the start and
#   the end, over the page's own clock, read through chromium's DevTools port
#   (bench/web/probe.mjs with puppeteer-core).
# - Frames that reach the X server: bench/paint_counter.cpp watching the
#   browser's window, as bench/cpu.sh watches the Linux program's.
# - Living figures: Module._zorbek_total_alive() sampled in the page four
#   times a second, averaged.
#
# Goals, reported as met or not: the browser's processes together at most
# twice the Linux program and its X server; 50 frames a second (49.5 or more)
# with 10,000 living (9,900 or more on average); the page, index.html and
# zorbek.js, under 1 MB (1,000,000 bytes) uncompressed. The exit status is 0
# whenever everything was measured, met or not.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=bench/common.sh
. "$root/bench/common.sh"

warmup=5
measure=30
screen=1920x1080
skip_linux=""
screenshot=""
while [ $# -gt 0 ]; do
  case "$1" in
  --warmup) warmup=${2:?}; shift 2 ;;
  --measure) measure=${2:?}; shift 2 ;;
  --screen) screen=${2:?}; shift 2 ;;
  --skip-linux) skip_linux=1; shift ;;
  --screenshot) screenshot=${2:?}; shift 2 ;;
  -h | --help) usage ;;
  *) echo "cpu.sh: unknown argument $1" >&2; usage ;;
  esac
done
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "cpu.sh: --screen takes WxH, not $screen" >&2; usage; }
width=${screen%x*}
height=${screen#*x}

page_dir="$root/build/web/page"
linux_program="$root/build/native/saver/shell/x11/zorbek"
chromium=${CHROMIUM:-/usr/bin/chromium}
for file in "$page_dir/index.html" "$page_dir/zorbek.js"; do
  [ -f "$file" ] || { echo "cpu.sh: no $file: cmake --preset web && cmake --build --preset web" >&2; exit 2; }
done
[ -n "$skip_linux" ] || [ -x "$linux_program" ] ||
  { echo "cpu.sh: no $linux_program: cmake --preset native && cmake --build --preset native" >&2; exit 2; }
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
  { echo "cpu.sh: no puppeteer-core: run npm ci in tests/web" >&2; exit 2; }

ten_thousand="start-players=10000&max-players=10000&skin-players=10000&bomb-spawn=0"
# How long to wait for the browser's window or DevTools port, in tenths of a second.
appear_tries=300
frame_gap=3

work=$(mktemp -d /tmp/zorbek-web-cpu.XXXXXX)
xvfb_pid=""
server_pid=""
browser_pid=""
waited_pid=""

# Runs a command in the background and waits for it, so that a signal ends
# the run at once rather than after the command.
await() {
  "$@" &
  waited_pid=$!
  wait "$waited_pid"
  waited_pid=""
}

# The browser's processes: its tree, and any that carry the mark of this run
# in their environment (the crash handlers, which are made orphans).
browser_pids() {
  {
    ps -eo pid=,ppid= | awk -v top="$browser_pid" '
      { parent[$1] = $2 }
      END { for (p in parent) { q = p; while (q != top && q in parent && q > 1) q = parent[q]; if (q == top) print p } }'
    grep -lzx "ZORBEK_BENCH_RUN=$work" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
  } | sort -un
}

end_browser() {
  [ -n "$browser_pid" ] || return 0
  local left
  left=$(browser_pids)
  kill "$browser_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$browser_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$browser_pid" 2>/dev/null || true
  wait "$browser_pid" 2>/dev/null || true
  sleep 0.5
  local pid
  for pid in $left; do kill "$pid" 2>/dev/null || true; done
  browser_pid=""
}

cleanup() {
  end_browser
  local pid
  for pid in $waited_pid $server_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

counter="$work/paint_counter"
build_paint_counter "$counter"

start_xvfb "$screen" "$work"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$page_dir" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq "$appear_tries"); do
  port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "cpu.sh: the page's server did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
address="http://127.0.0.1:$port/"

probe() { node "$root/bench/web/probe.mjs" "$devtools_port" "$1"; }

# One line per browser process: pid, kind, CPU ticks.
snapshot() {
  local pid kind
  for pid in $(browser_pids); do
    kind=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed -n 's/.* --type=\([a-z-]*\).*/\1/p') || true
    case "$kind" in
    renderer) ;;
    gpu-process) kind=gpu ;;
    "") [ "$pid" = "$browser_pid" ] && kind=browser || kind=other ;;
    *) kind=other ;;
    esac
    echo "$pid $kind $(cpu_ticks "$pid")"
  done
}

# Starts chromium on the page with QUERY, waits for the first frame and makes
# its window the screen's size; sets browser_pid, devtools_port, window.
start_browser() {
  local query=$1 profile="$work/profile"
  rm -rf "$profile"
  ZORBEK_BENCH_RUN="$work" "$chromium" --no-sandbox --disable-gpu --user-data-dir="$profile" \
    --no-first-run --disable-background-networking --disable-component-update --kiosk \
    --window-size="$width,$height" --window-position=0,0 --remote-debugging-port=0 \
    "$address${query:+?$query}" >"$work/browser.log" 2>&1 &
  browser_pid=$!
  devtools_port=""
  window=""
  for _ in $(seq "$appear_tries"); do
    [ -s "$profile/DevToolsActivePort" ] && devtools_port=$(head -n1 "$profile/DevToolsActivePort")
    window=$(xdotool search --onlyvisible --name '^Zorbek' 2>/dev/null | head -n1 || true)
    [ -n "$devtools_port" ] && [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$devtools_port" ] || [ -z "$window" ]; then
    echo "cpu.sh: chromium did not open the page:" >&2
    tail -n 20 "$work/browser.log" >&2
    exit 1
  fi
  # Without a window manager chromium makes its window a pixel short of the
  # screen each way; the page restarts its arena at the new size.
  xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
  sleep 1
  read -r inner_width inner_height pixel_ratio canvas_width canvas_height < <(probe ready)
}

# One measured run of the page; appends a row "label kinds... xvfb put x alive"
# to $work/page_rows and the sizes seen to $work/sizes.
measure_page() {
  local label=$1 query=$2
  echo "cpu.sh: the page ($label): ${warmup} s warm-up, ${measure} s measured" >&2
  start_browser "$query"
  echo "$label $inner_width $inner_height $pixel_ratio $canvas_width $canvas_height" >>"$work/sizes"
  if awk -v a="$inner_width" -v b="$inner_height" -v w="$width" -v h="$height" \
    'BEGIN { exit !((a - w) ^ 2 > 4 || (b - h) ^ 2 > 4) }'; then
    echo "cpu.sh: the page's window is ${inner_width}x$inner_height, not the screen's $screen" >&2
  fi
  await sleep "$warmup"
  if [ -n "$screenshot" ] && [ -z "$query" ]; then import -display "$DISPLAY" -window root "$screenshot"; fi

  local f0 t0 f1 t1 alive x0 x1 start elapsed
  read -r f0 t0 < <(probe start)
  snapshot >"$work/cpu0"
  x0=$(cpu_ticks "$xvfb_pid")
  start=$EPOCHREALTIME
  await "$counter" --count "$window" "$measure" "$frame_gap" >"$work/counts"
  snapshot >"$work/cpu1"
  x1=$(cpu_ticks "$xvfb_pid")
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  read -r f1 t1 alive < <(probe end)
  kill -0 "$browser_pid" 2>/dev/null || { echo "cpu.sh: chromium ended while measured" >&2; exit 1; }
  end_browser

  local seconds frames
  read -r seconds _ frames _ < <(tr -c '0-9.\n' ' ' <"$work/counts")
  awk -v label="$label" -v hz="$ticks_per_second" -v s="$elapsed" -v xvfb=$((x1 - x0)) \
    -v put="$(awk -v a="$f0" -v b="$f1" -v ta="$t0" -v tb="$t1" 'BEGIN { print (b - a) * 1000 / (tb - ta) }')" \
    -v at_x="$(awk -v f="$frames" -v s="$seconds" 'BEGIN { print f / s }')" -v alive="$alive" '
    FNR == NR { before[$1] = $3; next }
    { used[$2] += $3 - before[$1] }
    END {
      n = split("browser renderer gpu other", kinds)
      printf "%s", label
      for (i = 1; i <= n; i++) { all += used[kinds[i]]; printf " %.1f", 100 * used[kinds[i]] / hz / s }
      printf " %.1f %.1f %.1f %.1f %.1f\n", 100 * all / hz / s, 100 * xvfb / hz / s, put, at_x, alive
    }' "$work/cpu0" "$work/cpu1" >>"$work/page_rows"
}

: >"$work/page_rows"
: >"$work/sizes"
measure_page defaults ""
measure_page 10000 "$ten_thousand"
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

linux_row=""
if [ -z "$skip_linux" ]; then
  echo "cpu.sh: the Linux program at its defaults, by bench/cpu.sh" >&2
  await "$root/bench/cpu.sh" --linux "$linux_program" --screens "$screen" --figures default \
    --warmup "$warmup" --measure "$measure" >"$work/linux.txt"
  # | screen | figures | program | Xvfb | frames/s | ...
  linux_row=$(awk -F'|' -v screen="$screen" '$2 ~ screen { gsub(/ /, ""); print $4, $5, $6 }' "$work/linux.txt")
  [ -n "$linux_row" ] || { echo "cpu.sh: no figures from bench/cpu.sh:" >&2; cat "$work/linux.txt" >&2; exit 1; }
fi

html_bytes=$(wc -c <"$page_dir/index.html")
js_bytes=$(wc -c <"$page_dir/zorbek.js")
html_gzip=$(gzip -9 -c "$page_dir/index.html" | wc -c)
js_gzip=$(gzip -9 -c "$page_dir/zorbek.js" | wc -c)

grouped() { awk -v n="$1" 'BEGIN { t = sprintf("%.0f", n); while (t ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", t); print t }'; }

echo "$("$chromium" --version 2>/dev/null | head -n1), headed on Xvfb ${screen}x24, page at $address"
echo "(python3 -m http.server from build/web/page); ${warmup} s warm-up, ${measure} s measured, CPU in % of one core"
echo
echo "| run | window | canvas | browser | renderer | GPU | other | chromium in all | Xvfb | frames/s put | frames/s at X | living |"
echo "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
while read -r label iw ih ratio cw ch; do
  read -r _ browser renderer gpu other all xvfb put at_x alive < <(grep "^$label " "$work/page_rows")
  window_size="${iw}x${ih}"
  [ "$ratio" = 1 ] || window_size="$window_size at ratio $ratio"
  printf '| page, %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
    "$([ "$label" = defaults ] && echo defaults || echo '10,000 figures')" "$window_size" "${cw}x${ch}" \
    "$browser" "$renderer" "$gpu" "$other" "$all" "$xvfb" "$put" "$at_x" "$(grouped "$alive")"
done <"$work/sizes"
if [ -n "$linux_row" ]; then
  read -r linux_cpu linux_xvfb linux_frames <<<"$linux_row"
  echo
  echo "| Linux program, defaults | zorbek | Xvfb | together | frames/s at X |"
  echo "|---|---:|---:|---:|---:|"
  echo "| $screen | $linux_cpu | $linux_xvfb | $(awk -v a="$linux_cpu" -v b="$linux_xvfb" 'BEGIN { printf "%.1f", a + b }') | $linux_frames |"
fi
echo
echo "| page | bytes | gzip -9 |"
echo "|---|---:|---:|"
echo "| index.html | $(grouped "$html_bytes") | $(grouped "$html_gzip") |"
echo "| zorbek.js | $(grouped "$js_bytes") | $(grouped "$js_gzip") |"
echo "| in all | $(grouped $((html_bytes + js_bytes))) | $(grouped $((html_gzip + js_gzip))) |"

verdict() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "not met"; fi; }
read -r _ _ _ _ _ page_all _ _ _ _ < <(grep '^defaults ' "$work/page_rows")
read -r _ _ _ _ _ _ _ crowd_put _ crowd_alive < <(grep '^10000 ' "$work/page_rows")
echo
echo "Goals:"
if [ -n "$linux_row" ]; then
  limit=$(awk -v a="$linux_cpu" -v b="$linux_xvfb" 'BEGIN { printf "%.1f", 2 * (a + b) }')
  echo "(a) chromium's processes at most twice zorbek and its Xvfb: $page_all % against $limit %: $(verdict "$page_all <= $limit")"
else
  echo "(a) chromium's processes at most twice zorbek and its Xvfb: not measured (--skip-linux)"
fi
echo "(b) 50 frames a second with 10,000 living: $crowd_put frames/s, $(grouped "$crowd_alive") living: $(verdict "$crowd_put >= 49.5 && $crowd_alive >= 9900")"
echo "(c) the page under 1 MB: $(grouped $((html_bytes + js_bytes))) bytes: $(verdict "$html_bytes + $js_bytes < 1000000")"
