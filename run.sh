#!/usr/bin/env bash
# Sets up, builds and starts the game: in a window when there is a display. Without one it runs
# headless: the autoplay bot plays a minute of the endless level and the run's report is printed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/skyline-swing "$@"
fi
echo "No display found: running headless with the autoplay bot (pass your own options to change that)."
if [ $# -gt 0 ]; then
  exec build/app/skyline-swing --headless "$@"
fi
report="$(mktemp -d)/run.json"
build/app/skyline-swing --headless --scene "Game Endless" --autoplay --frames 3600 --report "$report"
cat "$report"
