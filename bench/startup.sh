#!/usr/bin/env bash
# Times the game's windowed start to its first menu frame against the bare SDL reference, alternating
# the two in one run so that a busy machine slows both alike. Run it under a display:
#   xvfb-run -a -s '-screen 0 1280x720x24' bench/startup.sh [build-dir] [runs]
# Prints the medians, the ratio and the peak memory, with a cold prepared-asset cache (emptied before
# every start) and with a warm one.
set -euo pipefail
build="${1:-build}"
runs="${2:-7}"
game="$build/app/skyline-swing"
bare="$build/bench/skyline-swing-bare-start"
for exe in "$game" "$bare"; do
  [ -x "$exe" ] || { echo "startup: $exe is missing; build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "startup: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "startup: no display; run under xvfb-run" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
game_cmd="$game --frames 1 --window 1280x720 --prefs $work/progress.db --ads off"

# One timed start of a command; its wall time (s) and peak memory (KiB) go to the named file.
once() {
  local file=$1; shift
  hyperfine -N --runs 1 --style none --export-json "$work/one.json" "$*" >/dev/null 2>&1 || {
    echo "startup: '$*' failed" >&2; exit 1; }
  local t; t=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/one.json")
  /usr/bin/time -o "$work/mem" -f '%M' "$@" >/dev/null 2>&1
  local m; m=$(tail -n1 "$work/mem")
  echo "$t $m" >> "$file"
}

measure() {  # $1: cold or warm
  local mode=$1
  : > "$work/$mode.game"; : > "$work/$mode.bare"
  export XDG_CACHE_HOME="$work/cache-$mode"
  [ "$mode" = warm ] && $game_cmd >/dev/null 2>&1   # fills the cache
  for _ in $(seq "$runs"); do
    [ "$mode" = cold ] && rm -rf "$XDG_CACHE_HOME"
    once "$work/$mode.game" $game_cmd
    [ "$mode" = cold ] && rm -rf "$XDG_CACHE_HOME"
    once "$work/$mode.bare" "$bare"
  done
  python3 - "$mode" "$work/$mode.game" "$work/$mode.bare" <<'PY'
import statistics, sys
mode, game, bare = sys.argv[1], sys.argv[2], sys.argv[3]
def read(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return statistics.median(float(r[0]) for r in rows), statistics.median(int(r[1]) for r in rows)
gt, gm = read(game); bt, bm = read(bare)
print(f"{mode:5} cache: game {gt*1000:7.1f} ms, {gm/1024:6.1f} MB | bare SDL {bt*1000:7.1f} ms, {bm/1024:6.1f} MB"
      f" | ratio {gt/bt:4.2f}x, +{(gm-bm)/1024:5.1f} MB")
PY
}

echo "medians of $runs alternating starts (wall time to the first menu frame, then quit; peak RSS)"
measure cold
measure warm
