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

# Waits until the X server on display NUMBER, process PID, takes connections;
# fails if it ends first or is not ready after ten seconds.
wait_for_display() {
  local number=$1 pid=$2
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 1
    DISPLAY=":$number" xrandr --current >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xorg with the dummy video driver on display NUMBER, DEPTH bits per
# pixel, its configuration and log in FOLDER, and waits until it is ready.
# Unlike Xvfb it offers RandR outputs (DUMMY0 to DUMMY15) that Wine takes for
# monitors. Xorg runs only as root. Sets virtual_display_pid.
start_dummy_xorg() {
  local number=$1 depth=$2 folder=$3
  # The virtual size bounds the sum of the monitors' sizes.
  cat >"$folder/dummy.conf" <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth $depth
  SubSection "Display"
    Depth $depth
    Virtual 2048 1024
  EndSubSection
EndSection
CONF
  Xorg ":$number" -config "$folder/dummy.conf" -noreset -nolisten tcp \
    -logfile "$folder/xorg.log" >"$folder/xorg.out" 2>&1 &
  # shellcheck disable=SC2034  # read by the caller
  virtual_display_pid=$!
  wait_for_display "$number" "$virtual_display_pid"
}

# Gives the dummy Xorg on $DISPLAY two monitors: the primary DUMMY0 of
# 1024 x 768 at the origin and DUMMY1 of 800 x 600 beside it, on the SIDE
# "right-of" or "left-of" (the second then has a negative origin under Wine).
arrange_two_monitors() {
  local side=$1
  xrandr --output DUMMY0 --mode 1024x768 --primary
  xrandr --addmode DUMMY1 800x600
  xrandr --output DUMMY1 --mode 800x600 "--$side" DUMMY0
  # The dummy driver counts DUMMY1 as connected only after a full probe of
  # the outputs; Wine reads the outputs without one and would see one monitor.
  xrandr --query >/dev/null
}
