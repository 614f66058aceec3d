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
[ -f "$prefix/share/man/man6/zorbek.6" ] || fail "no zorbek.6 installed"

user="zorbek-test-$$"
home="$test_dir/home"
mkdir "$home"
useradd -M -d "$home" -s /bin/sh "$user"
chown "$user" "$home"
end_daemon_test() {
  as_user xscreensaver-command -exit >/dev/null 2>&1 || true
  end_test
  userdel "$user" 2>/dev/null || true
}
trap end_daemon_test EXIT
as_user() { runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY" PATH="$PATH" "$@"; }

cat >"$home/.xscreensaver" <<SETTINGS
mode: one
selected: 0
splash: False
lock: False
fade: False
unfade: False
programs: "Zorbek" $hack --root \n
SETTINGS
chown "$user" "$home/.xscreensaver"

start_display 800x600
as_user xscreensaver -no-splash >"$test_dir/daemon.log" 2>&1 &
started $!
# The daemon may take long to answer on a loaded machine (a parallel test
# run): up to 30 s.
answered=""
for _ in $(seq 1 300); do
  as_user xscreensaver-command -version >/dev/null 2>&1 && { answered=1; break; }
  sleep 0.1
done
[ -n "$answered" ] || fail "the daemon never answered; its log: $(cat "$test_dir/daemon.log")"
as_user xscreensaver-command -activate >/dev/null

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
echo "daemon_test: 1 passed, 0 failed"
