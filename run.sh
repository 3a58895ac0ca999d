#!/usr/bin/env bash
# Sets up, builds and starts the game: in a window when there is a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/skyline-swing "$@"
else
  echo "No display found: running headless (pass --frames N to choose the length)."
  exec build/app/skyline-swing --headless --frames 3600 "$@"
fi
