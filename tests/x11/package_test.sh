#!/usr/bin/env bash
# The Debian package that CPack builds: the hack, its settings description,
# the step into a user's xscreensaver list, the desktop entry and its icons,
# the compressed man pages, the copyright and changelog where Debian looks;
# the libraries it links as dependencies; a stripped, hardened executable;
# and lintian at its default level with nothing to say.
#   package_test.sh BUILD_DIR
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
build=$1

(cd "$build" && cpack -G DEB -B "$test_dir" >"$test_dir/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 20 "$test_dir/cpack.log")"
package=$(ls "$test_dir"/zorbek_*.deb)
depends=$(dpkg-deb -f "$package" Depends)
for library in libx11-6 libxext6 libfreetype6 libfontconfig1 libc6 fonts-dejavu-core xdg-utils; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb -c "$package")
for file in ./usr/libexec/xscreensaver/zorbek ./usr/share/xscreensaver/config/zorbek.xml \
  ./usr/share/man/man6/zorbek.6.gz ./usr/share/man/man6/zorbek-add-to-xscreensaver.6.gz \
  "./usr/bin/zorbek -> ../libexec/xscreensaver/zorbek" ./usr/bin/zorbek-add-to-xscreensaver \
  ./usr/share/applications/zorbek.desktop ./usr/share/icons/hicolor/16x16/apps/zorbek.png \
  ./usr/share/icons/hicolor/32x32/apps/zorbek.png ./usr/share/doc/zorbek/copyright \
  ./usr/share/doc/zorbek/changelog.gz; do
  grep -qF "$file" <<<"$contents" || fail "the package lacks $file"
done
echo "ok: $(basename "$package") holds its files and depends on $depends"

dpkg-deb -x "$package" "$test_dir/root"
root=$test_dir/root
for size in 16 32; do
  [ "$(identify -format %wx%h "$root/usr/share/icons/hicolor/${size}x${size}/apps/zorbek.png")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon is of another size"
done
grep -qx 'Exec=zorbek -window' "$root/usr/share/applications/zorbek.desktop" ||
  fail "the desktop entry does not start the window"
hack=$root/usr/libexec/xscreensaver/zorbek
grep -q ', stripped' <<<"$(file -L "$hack")" || fail "the executable is not stripped"
grep -q BIND_NOW <<<"$(readelf -d "$hack")" || fail "the executable is not linked with BIND_NOW"
grep -q __snprintf_chk <<<"$(nm -D "$hack")" || fail "the executable calls no fortified function"
"$hack" --version | grep -qx "zorbek $(dpkg-deb -f "$package" Version)" ||
  fail "--version is not the package's version"
echo "ok: the executable is stripped and hardened, its version the package's"

# The man page names every option of the usage.
man=$(zcat "$root/usr/share/man/man6/zorbek.6.gz")
for option in $("$hack" -help | sed -n 's/^  -\([a-z-]*\).*/\1/p'); do
  grep -qF -- "\\-${option//-/\\-}" <<<"$man" || fail "the man page omits -$option"
done
echo "ok: the man page names every option"

# lintian refuses nothing as root but says so.
lintian "$package" 2>&1 | grep -v 'running with root privileges' >"$test_dir/lintian" || true
[ ! -s "$test_dir/lintian" ] || fail "lintian: $(cat "$test_dir/lintian")"
echo "ok: lintian passes the package"
echo "package_test: 1 passed, 0 failed"
