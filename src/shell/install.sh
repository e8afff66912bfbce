#!/bin/sh
# Installs this release of Sorvane Pro for the current user:
#   ./install.sh --user
# The program goes to ~/.local/opt/sorvane-pro/versions/<version> (or $SORVANE_INSTALL_ROOT),
# `current` there links to it, and a menu entry and ~/.local/bin/sorvane-pro start it. Such an
# install updates itself; earlier versions stay in versions/.
set -eu

usage() {
  echo "usage: $0 --user" >&2
  exit 2
}
[ "$#" -eq 1 ] && [ "$1" = "--user" ] || usage
[ -n "${HOME:-}" ] || { echo "install.sh: HOME is not set" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
version=$(tr -d ' \r\n' <"$here/VERSION")
case "$version" in
  '' | *[!0-9A-Za-z.-]*) echo "install.sh: VERSION is not a version number: $version" >&2; exit 1 ;;
esac
[ -x "$here/bin/sorvane-pro" ] || { echo "install.sh: no program beside this script" >&2; exit 1; }

root=${SORVANE_INSTALL_ROOT:-$HOME/.local/opt/sorvane-pro}
data=${XDG_DATA_HOME:-$HOME/.local/share}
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

program="$root/current/bin/sorvane-pro"
mkdir -p "$data/applications" "$HOME/.local/bin"
sed "s|^Exec=.*|Exec=$program|" "$dest/share/applications/com.orventa.sorvane-pro.desktop" \
  >"$data/applications/com.orventa.sorvane-pro.desktop"
for icon in "$dest"/share/icons/hicolor/*/apps/com.orventa.sorvane-pro.png; do
  [ -f "$icon" ] || continue
  size=$(basename "$(dirname "$(dirname "$icon")")")
  mkdir -p "$data/icons/hicolor/$size/apps"
  cp "$icon" "$data/icons/hicolor/$size/apps/"
done
ln -sfn "$program" "$HOME/.local/bin/sorvane-pro"
echo "installed Sorvane Pro $version in $root"
