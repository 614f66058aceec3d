#!/usr/bin/env bash
# Debian's real xscreensaver daemon starts the installed zorbek as a hack on
# its own window; the arena moves on screen; deactivating the daemon ends the
# hack. The daemon starts no hack as root, so it runs as a throwaway user.
#   daemon_test.sh BUILD_DIR
# Exit 77 (skipped) when not root or without xscreensaver.
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
build=$1

[ "$(id -u)" -eq 0 ] || { echo "daemon_test: needs root for a throwaway user; skipped"; exit 77; }
command -v xscreensaver >/dev/null || { echo "daemon_test: no xscreensaver; skipped"; exit 77; }

# Installed as the README installs it, under a prefix of the test's own.
chmod 755 "$test_dir"
prefix="$test_dir/prefix"
cmake --install "$build" --prefix "$prefix" >"$test_dir/install.log"
hack="$prefix/libexec/xscreensaver/zorbek"
[ -x "$hack" ] || fail "cmake --install put no hack at $hack"
[ -f "$prefix/share/xscreensaver/config/zorbek.xml" ] || fail "no zorbek.xml installed"
[ -f "$prefix/share/man/man6/zorbek.6.gz" ] || fail "no zorbek.6.gz installed"

user="zorbek-test-$$"
home="$test_dir/home"
mkdir "$home"
useradd -M -d "$home" -s /bin/sh "$user"
chown "$user" "$home"
# xscreensaver-settings reads the pages from the system's folder alone: one
# put there for the test, when the package has not, goes with it.
system_page=/usr/share/xscreensaver/config/zorbek.xml
page_lent=""
end_daemon_test() {
  as_user xscreensaver-command -exit >/dev/null 2>&1 || true
  end_test
  userdel "$user" 2>/dev/null || true
  [ -z "$page_lent" ] || rm -f "$system_page"
}
trap end_daemon_test EXIT
as_user() { runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY" PATH="$PATH" "$@"; }

start_display 800x600
# A user's own settings and list: the step adds Zorbek as the second hack,
# which they then select, and changes nothing else.
cat >"$home/.xscreensaver" <<SETTINGS
mode: one
selected: 1
splash: False
lock: False
fade: False
unfade: False
programs: "Maze" maze --root \n
SETTINGS
chown "$user" "$home/.xscreensaver"
cp "$home/.xscreensaver" "$test_dir/before"
step="$prefix/bin/zorbek-add-to-xscreensaver"
# The hack is found on the PATH, as the package's /usr/bin/zorbek is.
as_user env PATH="$prefix/bin:$PATH" "$step" >/dev/null || fail "the step failed"
diff "$test_dir/before" "$home/.xscreensaver" >"$test_dir/changes" || true
[ "$(grep -c '^[<>]' "$test_dir/changes")" -eq 3 ] &&
  grep -qF '< programs: "Maze" maze --root \n' "$test_dir/changes" &&
  grep -qF '> programs: "Maze" maze --root \n\' "$test_dir/changes" &&
  grep -qF '"Zorbek"  zorbek --root' "$test_dir/changes" ||
  fail "the step changed more than the list: $(cat "$test_dir/changes")"
cp "$home/.xscreensaver" "$test_dir/after"
as_user env PATH="$prefix/bin:$PATH" "$step" >/dev/null
cmp -s "$test_dir/after" "$home/.xscreensaver" || fail "a second run changed the file"
echo "ok: the step adds Zorbek to the user's list and leaves the rest alone"

# xscreensaver-settings lists Zorbek: selected, it reads its page and runs
# it in its preview.
if [ ! -f "$system_page" ]; then
  cp "$prefix/share/xscreensaver/config/zorbek.xml" "$system_page"
  page_lent=1
fi
as_user env PATH="$prefix/bin:$PATH" timeout 6 xscreensaver-settings --debug \
  >"$test_dir/settings.log" 2>&1 || true
grep -q 'scheduling preview "zorbek --root"' "$test_dir/settings.log" ||
  fail "xscreensaver-settings does not offer Zorbek: $(cat "$test_dir/settings.log")"
grep -q "reading $system_page" "$test_dir/settings.log" ||
  fail "xscreensaver-settings did not read Zorbek's page"
cmp -s "$test_dir/after" "$home/.xscreensaver" || fail "xscreensaver-settings changed the file"
# The preview's zorbek ends with the preview's window.
for _ in $(seq 1 50); do
  pgrep -u "$user" -x zorbek >/dev/null || break
  sleep 0.1
done
pgrep -u "$user" -x zorbek >/dev/null && fail "the preview's zorbek outlived xscreensaver-settings"
echo "ok: xscreensaver-settings lists Zorbek with its page"

# start_daemon: the user's daemon, answering commands.
start_daemon() {
  as_user env PATH="$prefix/bin:$PATH" xscreensaver -no-splash >"$test_dir/daemon.log" 2>&1 &
  daemon=$!
  started $daemon
  # The daemon may take long to answer on a loaded machine (a parallel test
  # run): up to 30 s.
  local answered=""
  for _ in $(seq 1 300); do
    as_user xscreensaver-command -version >/dev/null 2>&1 && { answered=1; break; }
    sleep 0.1
  done
  [ -n "$answered" ] || fail "the daemon never answered; its log: $(cat "$test_dir/daemon.log")"
}
# hack_started: sets hack_pid to the zorbek that the daemon started.
hack_started() {
  hack_pid=""
  for _ in $(seq 1 100); do
    hack_pid=$(pgrep -u "$user" -x zorbek | head -n 1 || true)
    [ -n "$hack_pid" ] && break
    sleep 0.1
  done
  [ -n "$hack_pid" ] || fail "the daemon started no zorbek; its log: $(cat "$test_dir/daemon.log")"
  tr '\0' ' ' <"/proc/$hack_pid/cmdline" | grep -q -- "--root" || fail "the hack was not started with --root"
  tr '\0' '\n' <"/proc/$hack_pid/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
    fail "the hack got no XSCREENSAVER_WINDOW"
}
start_daemon
as_user xscreensaver-command -activate >/dev/null
hack_started
# Two screenshots a second apart: the arena is drawn and moves.
sleep 2
shot "$test_dir/first.png"
sleep 1
shot "$test_dir/second.png"
lit=$("$IMAGE_CONVERT" "$test_dir/first.png" -threshold 10% -format "%[fx:int(mean*w*h)]" info:)
[ "$lit" -ge 5000 ] || fail "the screen is nearly black ($lit pixels lit)"
changed=$(compare -metric AE "$test_dir/first.png" "$test_dir/second.png" null: 2>&1 || true)
[ "${changed%% *}" -ge 500 ] || fail "the arena does not move ($changed pixels changed)"
[ -n "${ZORBEK_SCREENSHOT:-}" ] && cp "$test_dir/second.png" "$ZORBEK_SCREENSHOT"
echo "ok: the daemon runs the installed zorbek on its window; $changed pixels changed in a second"

as_user xscreensaver-command -deactivate >/dev/null
for _ in $(seq 1 50); do
  kill -0 "$hack_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$hack_pid" 2>/dev/null && fail "the hack outlived the deactivation"
echo "ok: deactivating the daemon ends the hack"

# A user without settings of their own: the step writes the system's list
# with Zorbek last, which the daemon offers as its last hack.
as_user xscreensaver-command -exit >/dev/null
wait_gone "$daemon" 10 || fail "the daemon did not exit"
rm "$home/.xscreensaver"
as_user env PATH="$prefix/bin:$PATH" "$step" >/dev/null || fail "the step failed without a file"
hacks=$(grep -o '\\n' "$home/.xscreensaver" | wc -l)
[ "$hacks" -ge 100 ] || fail "the new list has only $hacks hacks"
tail -n 1 "$home/.xscreensaver" | grep -qF '"Zorbek"  zorbek --root' || fail "Zorbek is not last"
start_daemon
as_user xscreensaver-command -select "$hacks" >/dev/null
hack_started
echo "ok: without a file of the user's, the step lists Zorbek as hack $hacks of the system's list"
echo "daemon_test: 1 passed, 0 failed"
