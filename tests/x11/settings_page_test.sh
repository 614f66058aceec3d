#!/usr/bin/env bash
# zorbek.xml, from which xscreensaver-settings builds Zorbek's page: every
# control's option, at each end of its range and at its default, and every
# choice of the lists and check boxes, is one the real zorbek takes; the
# counts default to 0, which zorbek scales with the screen, so the page shows
# what will happen and every count can be chosen.
#   settings_page_test.sh ZORBEK ZORBEK_XML
# shellcheck source=x11_session.sh
source "$(dirname "$0")/x11_session.sh"
zorbek=$1
xml=$2

attribute() { xmllint --xpath "string($1)" "$xml"; }

# takes ARGUMENTS: zorbek accepts them (it parses every option before -help).
takes() {
  # shellcheck disable=SC2086
  DISPLAY='' "$zorbek" $1 -help >/dev/null 2>"$test_dir/err" ||
    fail "zorbek refuses \"$1\" of the page: $(head -n 1 "$test_dir/err")"
}

[ "$(attribute '//command/@arg')" = "--root" ] || fail "the page does not run zorbek --root"
checked=0
numbers=$(xmllint --xpath 'count(//number)' "$xml")
for i in $(seq 1 "$numbers"); do
  node="//number[$i]"
  id=$(attribute "$node/@id")
  arg=$(attribute "$node/@arg")
  for end in low high default; do
    takes "${arg//%/$(attribute "$node/@$end")}"
    checked=$((checked + 1))
  done
  case $id in
    startplayers | skinplayers | maxplayers)
      [ "$(attribute "$node/@default")" = 0 ] && [ "$(attribute "$node/@low")" = 0 ] ||
        fail "$id does not default to 0, the scaled count"
      [ "$(attribute "$node/@high")" = 10000 ] || fail "$id does not reach 10000" ;;
  esac
done
for kind in arg-set arg-unset; do
  for choice in $(xmllint --xpath "//*[@$kind]/@$kind" "$xml" | sed 's/^ *[a-z-]*="\(.*\)"$/\1/;s/ /=/g'); do
    takes "${choice//=/ }"
    checked=$((checked + 1))
  done
done
[ "$checked" -ge 15 ] || fail "only $checked choices found on the page"
echo "ok: zorbek takes all $checked options of the page; the counts default to 0"

echo "settings_page_test: 1 passed, 0 failed"
