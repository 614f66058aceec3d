#!/usr/bin/env bash
# The Debian package that CPack builds: the hack, its settings description and
# man page where Debian's xscreensaver and man look, and the libraries it
# links as dependencies.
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
  ./usr/share/man/man6/zorbek.6 "./usr/bin/zorbek -> ../libexec/xscreensaver/zorbek"; do
  grep -qF "$file" <<<"$contents" || fail "the package lacks $file"
done
echo "ok: $(basename "$package") depends on $depends"
echo "package_test: 1 passed, 0 failed"
