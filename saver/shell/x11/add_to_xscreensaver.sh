#!/bin/sh
# zorbek-add-to-xscreensaver: puts Zorbek at the end of the user's
# xscreensaver list, in ~/.xscreensaver, leaving every other setting and the
# place of every other hack as it was (the list is chosen from by position).
# A user who has no ~/.xscreensaver yet gets one holding only the system's
# list with Zorbek added: everything else keeps the system's defaults.
# Nothing changes when Zorbek is listed already.
set -eu

file="${HOME}/.xscreensaver"
defaults="${ZORBEK_XSCREENSAVER_DEFAULTS:-/etc/X11/app-defaults/XScreenSaver}"
entry='				  "Zorbek"  zorbek --root			    \n'

case "${1:-}" in
  "") ;;
  -h | -help | --help)
    echo "usage: zorbek-add-to-xscreensaver"
    echo "Adds Zorbek to the screen savers listed in ~/.xscreensaver."
    exit 0 ;;
  *)
    echo "zorbek-add-to-xscreensaver: unexpected argument \"$1\"" >&2
    exit 2 ;;
esac

# The lines of the programs resource, from its name to the first line that
# does not go on with a backslash, from a file whose resource is named
# `prefix`programs:.
programs_of() {
  awk -v prefix="$2" '
    index($0, prefix "programs:") == 1 { inside = 1 }
    inside { print; if ($0 !~ /\\[ \t]*$/) exit }' "$1"
}

# The whole file with the entry after the last line of its programs resource.
# That line ends the list, so it is made to go on: its entry gets its \n and
# a backslash.
append_entry() {
  ENTRY=$entry awk -v prefix="$2" '
    index($0, prefix "programs:") == 1 { inside = 1 }
    inside && $0 !~ /\\[ \t]*$/ {
      line = $0
      sub(/[ \t]+$/, "", line)
      if (line ~ /\\n$/) print line "\\"
      else if (line ~ /programs:$/) print line " \\"
      else print line " \\n\\"
      print ENVIRON["ENTRY"]
      inside = 0
      next
    }
    { print }' "$1"
}

if [ -f "$file" ] && programs_of "$file" "" | grep -Eq '(^|[/":[:space:]])zorbek([[:space:]]|$)'; then
  echo "zorbek-add-to-xscreensaver: Zorbek is in $file already"
  exit 0
fi

new="$file.zorbek-new"
if [ -f "$file" ] && [ -n "$(programs_of "$file" "")" ]; then
  append_entry "$file" "" >"$new"
else
  [ -r "$defaults" ] || {
    echo "zorbek-add-to-xscreensaver: no list of screen savers in $defaults; is xscreensaver installed?" >&2
    exit 1
  }
  # The system's list, as a user's file names it, after what the file holds.
  { [ -f "$file" ] && cat "$file"; programs_of "$defaults" "*" | sed '1s/^\*//' |
      append_entry /dev/stdin ""; } >"$new"
fi
# Replaced in one rename, so that the daemon never reads half a file.
[ -f "$file" ] && chmod --reference="$file" "$new"
mv "$new" "$file"
echo "zorbek-add-to-xscreensaver: Zorbek added to $file; pick it in xscreensaver-settings"
