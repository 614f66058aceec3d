#!/usr/bin/env bash
# Long zorbek-sim runs over the edges of what the saver may meet: arenas from
# 40 x 30 to 3840 x 2160 and odd shapes, breeding rates 0 and 100, from 1 to
# 10000 figures, garbage, negative and extreme stored settings, a hostile
# settings file. Meant for the sanitizer build, where any report ends a run:
# every run must exit 0 and write nothing to stderr.
#
#   tools/sim-long-runs.sh build/sanitize/tools/zorbek-sim/zorbek-sim
#
# The runs go 8 at a time; prints the total of ticks run.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:?usage: tools/sim-long-runs.sh ZORBEK_SIM}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

garbage="--set StartPlayers=-5 --set SkinPlayers=abc --set MaxPlayers=-2147483648 \
--set DoRestart=-1 --set SkinSelect=-1 --set PlayerSpawn=-100 --set BombSpawn=-2147483648 \
--set WallSpawn=-1"
crowd="--set StartPlayers=10000 --set SkinPlayers=10000 --set MaxPlayers=10000"
# A crowd in one or two cells costs time quadratic in its size: 1000 there.
packed="--set StartPlayers=1000 --set SkinPlayers=1000 --set MaxPlayers=1000"
wild="--set PlayerSpawn=100 --set BombSpawn=100 --set WallSpawn=100 --set SkinSelect=511"

# One run per line: ticks, then the arguments.
cat >"$work/runs" <<RUNS
100000 --size 40x30 --seed 1
500 --size 40x30 --seed 2 $packed $wild
200000 --size 100x100 --seed 3
6000 --size 3840x2160 --seed 4
3000 --size 3840x2160 --seed 5 $crowd $wild
100000 --size 1920x1080 --seed 6 --set PlayerSpawn=0 --set BombSpawn=0
60000 --size 1920x1080 --seed 7 $wild
20000 --size 1920x1080 --seed 8 --set StartPlayers=2 --set SkinSelect=3
200000 --size 800x600 --seed 9 --set StartPlayers=1 --set PlayerSpawn=100
200000 --size 800x600 --seed 10 --set DoRestart=0
100000 --size 1024x768 --seed 11 $garbage
100000 --size 1024x768 --seed 12 --set PlayerSpawn=-2147483648 --set SkinSelect=4294967295 --set WallSpawn=100
100000 --size 3840x30 --seed 13 $wild
100000 --size 40x2160 --seed 14 $wild
300 --size 17x13 --seed 15 $packed
100000 --size 1280x1024 --seed 16 --ini tests/fuzz/corpus/settings_file/hostile.ini
RUNS

run() {
  local index=$1 ticks=$2
  shift 2
  # shellcheck disable=SC2068
  if ! "$sim" --ticks "$ticks" $@ >"$work/out.$index" 2>"$work/err.$index" || [ -s "$work/err.$index" ]; then
    echo "FAIL: zorbek-sim --ticks $ticks $*"
    head -30 "$work/err.$index"
    return 1
  fi
}
export -f run
export sim work

start=$SECONDS
if ! nl -ba "$work/runs" | xargs -P 8 -L 1 bash -c 'run "$@"' _; then
  echo "sim-long-runs: failed"
  exit 1
fi
total=$(awk '{ sum += $1 } END { print sum }' "$work/runs")
echo "sim-long-runs: $(wc -l <"$work/runs") runs, $total ticks, no report ($((SECONDS - start)) s)"
