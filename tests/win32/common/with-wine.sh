#!/usr/bin/env bash
# Runs a Windows program under Wine inside the test run's session (see
# session.sh). CTest uses it as the emulator of the Windows build.
# The session is found from the build tree that holds the program; without a
# running session a private one is made for this one command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:?usage: with-wine.sh PROGRAM [ARGS...]}

build=""
d=$(cd "$(dirname "$program")" && pwd)
while [ "$d" != "/" ]; do
  if [ -f "$d/CMakeCache.txt" ]; then build=$d; break; fi
  d=$(dirname "$d")
done

if [ -n "$build" ] && [ -f "$build/wine-session/env" ]; then
  # shellcheck disable=SC1091
  . "$build/wine-session/env"
  exec wine "$@"
fi

[ -n "$build" ] || { echo "with-wine.sh: $program is not inside a build tree" >&2; exit 2; }
"$here/session.sh" start "$build" >/dev/null
trap '"$here/session.sh" stop "$build"' EXIT
# shellcheck disable=SC1091
. "$build/wine-session/env"
wine "$@"
