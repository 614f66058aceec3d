#!/usr/bin/env bash
# zorbek-frame of the Windows build, under Wine, composes the very frame of
# the native build's for each run: byte for byte, with the panel's place and
# the texts it asks for.
#   frame_match_test.sh WITH_WINE WINDOWS_TOOL NATIVE_TOOL ART_DIR
set -euo pipefail
with_wine=$1
windows_tool=$2
native_tool=$3
art=$4
if [ ! -x "$native_tool" ]; then
  echo "skipped: no native zorbek-frame at $native_tool (build the native preset first)"
  exit 77
fi
work=$(mktemp -d /tmp/zorbek-frame-match.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Relative paths, which Wine reads from the same directory.
mkdir "$work/art"
cp "$art"/player_sheet.bmp "$art"/bomb_sheet.bmp "$art"/wall_sheet.bmp "$art"/flame_sheet.bmp \
  "$work/art/"
cd "$work"
# The clock's text is the wall clock's local time: one zone for both.
export TZ=UTC

# Size, then zorbek's options: the defaults, a crowd at 4K, a few skins on
# an odd size.
cases=(
  "1024x768 -seed 7 -test-ticks 600"
  "3840x2160 -seed 11 -test-ticks 200 -start-players 10000 -max-players 10000 -skin-players 10000"
  "1001x599 -seed 3 -test-ticks 900 -start-players 400 -wall-spawn 60 -skins 2,5,8,9"
)
for entry in "${cases[@]}"; do
  read -r size options <<<"$entry"
  # shellcheck disable=SC2086
  "$native_tool" art "$size" native.ppm native.txt $options
  # shellcheck disable=SC2086
  "$with_wine" "$windows_tool" art "$size" windows.ppm windows.txt $options
  cmp native.txt windows.txt || { echo "FAIL: $entry: the panel's texts differ"; diff native.txt windows.txt | head; exit 1; }
  cmp native.ppm windows.ppm || { echo "FAIL: $entry: the frames differ"; exit 1; }
  echo "ok: $entry"
done
echo "frame_match_test: ${#cases[@]} passed, 0 failed"
