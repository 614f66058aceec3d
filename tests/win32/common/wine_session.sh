# shellcheck shell=bash
# The parts of a Wine session that the test runs (session.sh) and tools/run.sh
# share: Wine's settings, a virtual X display, and a prefix made ready.
# Sourced: it defines functions and changes nothing by itself.

# Wine's settings for a prefix of our own: no debug output, no offer to install
# Mono or Gecko, no menu entries on the host's desktop, a 64-bit prefix in
# which the 32-bit programs run.
wine_settings() {
  export WINEDEBUG='-all'
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  export WINEARCH='win64'
}

# Prints the first display number from FIRST to LAST that no X server uses;
# fails when all are taken.
free_display() {
  local n
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

# Starts Xvfb on display NUMBER with one screen of SIZE (WxHxD), its output to
# LOG, and waits until its socket is there. Sets virtual_display_pid.
start_virtual_display() {
  local number=$1 size=$2 log=$3
  Xvfb ":$number" -screen 0 "$size" -nolisten tcp >"$log" 2>&1 &
  # shellcheck disable=SC2034  # read by the caller
  virtual_display_pid=$!
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
  done
}

# Makes the prefix in $WINEPREFIX (wineboot's output to LOG) and waits until
# Wine has finished with it.
make_prefix() {
  wineboot -i >"$1" 2>&1
  wineserver -w
}
