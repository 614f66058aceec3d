# shellcheck shell=bash
# Sourced by the CPU benchmarks (bench/cpu.sh, bench/web/cpu.sh): CPU time of
# processes, a bare Xvfb display and the frame watcher.
#   cpu_ticks PID              user + system clock ticks PID has used, 0 once gone
#   sum_ticks PID...           the same, summed
#   share TICKS SECONDS        TICKS as a percentage of one core over SECONDS
#   start_xvfb WxH DIR         Xvfb of 24 bits on a free display, its log in DIR;
#                              sets xvfb_pid and exports DISPLAY
#   build_paint_counter FILE   bench/paint_counter.cpp built with the host compiler
#   usage                      the comment at the top of the benchmark, then exit 2

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  # The command name may hold spaces; the fields after it are fixed.
  # shellcheck disable=SC2086
  set -- ${stat##*) }
  echo $((${12} + ${13}))
}

sum_ticks() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(cpu_ticks "$pid"))); done
  echo "$total"
}

share() { awk -v t="$1" -v hz="$ticks_per_second" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

start_xvfb() {
  local size=$1 dir=$2
  : >"$dir/display"
  # The display number is chosen by the server.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  # shellcheck disable=SC2034  # read by the sourcing script
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(head -n1 "$dir/display")"
  export DISPLAY
}

build_paint_counter() {
  "${CXX:-c++}" -O2 -o "$1" "$bench_dir/paint_counter.cpp" -lXdamage -lX11
}

# The comment at the top of the benchmark that sourced this, as its usage.
usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}
