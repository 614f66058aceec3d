#!/usr/bin/env bash
# Runs a command (the installer driver under Wine) in a setting where an
# install fails while the new saver is written or put in place:
#
#   constrained_run.sh file-size-limit KIB COMMAND...
#       every process started is limited to files of KIB KiB (ulimit -f); Wine's
#       processes inherit the limit, and a write past it stops short.
#   constrained_run.sh immutable-target BUILD_DIR COMMAND...
#       an old zorbek.scr in the session's 32-bit system directory, made
#       immutable (chattr +i, needs root) for the run and removed afterwards; a
#       file that cannot be made immutable is left for the driver to skip on.
set -euo pipefail

mode=${1:?usage: constrained_run.sh file-size-limit KIB | immutable-target BUILD_DIR COMMAND...}
setting=${2:?missing the limit or the build folder}
shift 2

case "$mode" in
file-size-limit)
  # A write past the limit raises SIGXFSZ, which would end the writer instead
  # of failing its write.
  trap '' XFSZ
  ulimit -f "$setting"
  exec "$@"
  ;;
immutable-target)
  # shellcheck disable=SC1091
  . "$setting/wine-session/env"
  target="$WINEPREFIX/drive_c/windows/syswow64/zorbek.scr"
  printf 'old zorbek.scr\n' >"$target"
  chattr +i "$target" 2>/dev/null || true
  status=0
  "$@" || status=$?
  chattr -i "$target" 2>/dev/null || true
  rm -f "$target"
  exit "$status"
  ;;
*)
  echo "constrained_run.sh: unknown mode $mode" >&2
  exit 2
  ;;
esac
