#!/bin/sh
# Installs this release of Sorvane Pro for the current user, or removes such an install:
#   ./install.sh --user
#   ./install.sh --uninstall
# The program goes to ~/.local/opt/sorvane-pro/versions/<version> (or $SORVANE_INSTALL_ROOT),
# `current` there links to it, and a menu entry and ~/.local/bin/sorvane-pro start it. Such an
# install updates itself; earlier versions stay in versions/. Removing it takes the program, its
# versions, the menu entry, the icons, the launcher link, the view's cache and the folders made
# for them that are left empty, and never the salon's data: that folder is only named.
set -eu

usage() {
  echo "usage: $0 --user | --uninstall" >&2
  exit 2
}
[ "$#" -eq 1 ] || usage
case "$1" in
  --user) action=install ;;
  --uninstall) action=uninstall ;;
  *) usage ;;
esac
[ -n "${HOME:-}" ] || { echo "install.sh: HOME is not set" >&2; exit 1; }

id=com.orventa.sorvane-pro
root=${SORVANE_INSTALL_ROOT:-$HOME/.local/opt/sorvane-pro}
# The XDG folders as the program reads them: a relative setting counts as none.
case "${XDG_DATA_HOME:-}" in /*) data=$XDG_DATA_HOME ;; *) data=$HOME/.local/share ;; esac
case "${XDG_CACHE_HOME:-}" in /*) cache=$XDG_CACHE_HOME ;; *) cache=$HOME/.cache ;; esac
launcher=$HOME/.local/bin/sorvane-pro
program=$root/current/bin/sorvane-pro

uninstall() {
  # A database inside the install (a copy made portable there, or moved there) would go with
  # the versions; then nothing is removed.
  if [ -d "$root/versions" ]; then
    held=$(find "$root/versions" -name sorvane_pro.db -print | head -n 1)
    if [ -n "$held" ]; then
      echo "install.sh: a salon database lies inside the install: $held" >&2
      echo "install.sh: move its folder out of $root first; nothing was removed" >&2
      exit 1
    fi
  fi
  rm -f "$data/applications/$id.desktop" "$data/metainfo/$id.metainfo.xml"
  for icon in "$data"/icons/hicolor/*/apps/"$id".png "$data"/icons/hicolor/*/apps/"$id".svg; do
    rm -f "$icon"
  done
  # The launcher only when it is this install's link, not a program of that name of another origin.
  if [ -L "$launcher" ] && [ "$(readlink "$launcher")" = "$program" ]; then rm -f "$launcher"; fi
  rm -rf "${cache:?}/$id"
  # Only what the install and the updater made, and only where `current` shows an install; the
  # folder itself goes when nothing else is in it.
  case "$(readlink "$root/current" 2>/dev/null || true)" in
    versions/*) installed=yes ;;
    *) installed=no ;;
  esac
  if [ "$installed" = yes ]; then
    rm -rf "$root/versions" "$root/current" "$root/.current.new" "$root/trial" "$root/.update-failed" "$root/.trial-watch"
    rmdir "$root" 2>/dev/null || echo "install.sh: $root holds other files and stays" >&2
    echo "removed Sorvane Pro from $root"
  else
    echo "no installed versions in $root"
  fi
  # The folders the install made for these files go when nothing else is in them.
  for dir in "$data"/icons/hicolor/*/apps "$data"/icons/hicolor/* "$data/icons/hicolor" "$data/icons" \
    "$data/applications" "$data/metainfo" "$HOME/.local/bin" "$(dirname "$root")"; do
    [ -d "$dir" ] && rmdir "$dir" 2>/dev/null || true
  done
  echo "the salon's data stays in $data/$id"
  location=$data/$id/db_location.txt
  if [ -f "$location" ]; then echo "its database was moved to: $(cat "$location")"; fi
}

if [ "$action" = uninstall ]; then
  uninstall
  exit 0
fi

here=$(cd "$(dirname "$0")" && pwd)
version=$(tr -d ' \r\n' <"$here/VERSION")
case "$version" in
  '' | *[!0-9A-Za-z.-]*) echo "install.sh: VERSION is not a version number: $version" >&2; exit 1 ;;
esac
[ -x "$here/bin/sorvane-pro" ] || { echo "install.sh: no program beside this script" >&2; exit 1; }

mkdir -p "$root/versions"
dest="$root/versions/$version"
if [ "$here" != "$dest" ]; then
  rm -rf "$dest.tmp"
  cp -R "$here" "$dest.tmp"
  rm -rf "$dest"
  mv "$dest.tmp" "$dest"
fi
# The switch is a rename of a new link over the old one.
ln -s "versions/$version" "$root/.current.new"
mv -T "$root/.current.new" "$root/current"

mkdir -p "$data/applications" "$data/metainfo" "$HOME/.local/bin"
# The menu entry's Exec= line names the program as the desktop entry format asks: a path with a
# space or another reserved character in double quotes (with ", `, $ and \ escaped there), its
# backslashes doubled again as the entry's strings are, and % doubled (it starts a field code).
case "$program" in
  *[!A-Za-z0-9/._+,:@=-]*)
    exec_arg=\"$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g')\"
    exec_arg=$(printf '%s' "$exec_arg" | sed -e 's/\\/\\\\/g') ;;
  *) exec_arg=$program ;;
esac
exec_arg=$(printf '%s' "$exec_arg" | sed -e 's/%/%%/g')
EXEC_ARG=$exec_arg awk '/^Exec=/ { print "Exec=" ENVIRON["EXEC_ARG"]; next } { print }' \
  "$dest/share/applications/$id.desktop" >"$data/applications/$id.desktop"
cp "$dest/share/metainfo/$id.metainfo.xml" "$data/metainfo/"
for icon in "$dest"/share/icons/hicolor/*/apps/"$id".png "$dest"/share/icons/hicolor/*/apps/"$id".svg; do
  [ -f "$icon" ] || continue
  size=$(basename "$(dirname "$(dirname "$icon")")")
  mkdir -p "$data/icons/hicolor/$size/apps"
  cp "$icon" "$data/icons/hicolor/$size/apps/"
done
ln -sfn "$program" "$launcher"
echo "installed Sorvane Pro $version in $root"
