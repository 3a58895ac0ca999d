#!/usr/bin/env bash
# Checks the desktop install of a built tree: `cmake --install` into a scratch prefix (every file in
# place, the launcher and the metainfo valid), then the .deb from CPack unpacked into a scratch root
# and the game started headless from there.
# Usage: scripts/check-install.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
app_id=com.example.SkylineSwing

echo "== cmake --install"
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
for f in bin/skyline-swing share/skyline-swing/assets/project.json share/applications/$app_id.desktop \
         share/icons/hicolor/scalable/apps/$app_id.svg share/metainfo/$app_id.metainfo.xml share/man/man6/skyline-swing.6; do
  [ -s "$scratch/prefix/$f" ] || { echo "missing from the install: $f"; exit 1; }
done
desktop-file-validate "$scratch/prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$scratch/prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "^\.SH OPTIONS" "$scratch/prefix/share/man/man6/skyline-swing.6" || { echo "the man page lists no options"; exit 1; }

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; exit 1; }
deb="$(ls -t "$build"/skyline-swing_*.deb | head -1)"
dpkg-deb --info "$deb" | grep -E "Package|Version|Depends"
apt-get --simulate install "$deb" > "$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; echo "the .deb cannot be installed"; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"
game="$scratch/root/usr/bin/skyline-swing"
# The installed game finds its own assets under share/ and plays a few seconds headless.
env -u SKYLINE_ASSETS HOME="$scratch/home" "$game" --headless --verbose --autoplay --frames 300 \
  --prefs "$scratch/progress.db" --report "$scratch/report.json" > "$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; exit 1; }
grep -q "assets from $scratch/root/usr/share/skyline-swing/assets" "$scratch/run.log" || {
  grep "assets from" "$scratch/run.log"; echo "the installed game did not use its own assets"; exit 1; }
[ -s "$scratch/report.json" ] || { echo "no report from the installed game"; exit 1; }
"$game" --version
echo "install checked"
