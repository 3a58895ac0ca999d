#!/usr/bin/env bash
# A soak: the bot plays the endless mode in a window under Xvfb for MINUTES (default 60) while
# the game's resident memory is sampled every 10 s into a CSV. Fails on a crash, an error in the
# log, an unclean exit, or a growth of more than 5 MB over the first minute's sample.
# Usage: scripts/soak.sh [MINUTES] [OUT-DIR]   (out: rss.csv and game.log, default build/soak)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
out="${2:-build/soak}"
game=build/app/skyline-swing
limit_kb=5120
[ -x "$game" ] || scripts/setup.sh build >/dev/null
command -v xvfb-run >/dev/null || { echo "soak: xvfb-run is missing (package xvfb)"; exit 1; }
mkdir -p "$out"
csv="$out/rss.csv"
log="$out/game.log"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT

# No sound device under Xvfb: the dummy driver plays into nothing, as the game would without one.
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$game" --scene "Game Endless" --autoplay --prefs "$save/soak.db" >"$log" 2>&1 &
runner=$!
pid=""
for _ in $(seq 1 100); do
  pid="$(pgrep -P "$runner" -x skyline-swing || true)"
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "soak: the game did not start"; cat "$log"; exit 1; }

echo "seconds,rss_kb" >"$csv"
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
started=$(date +%s)
end=$(( started + minutes * 60 ))
crashed=0
sample=0
while :; do
  now=$(date +%s)
  kb="$(rss "$pid")"
  if [ -z "$kb" ]; then crashed=1; break; fi
  echo "$(( now - started )),$kb" >>"$csv"
  [ "$now" -ge "$end" ] && break
  sample=$((sample + 1))
  while [ "$(date +%s)" -lt $(( started + sample * 10 )) ]; do sleep 1; done
done

status=0
if [ "$crashed" -eq 0 ]; then
  kill -TERM "$pid"  # SDL turns it into a quit: the game saves and exits as on closing the window
  wait "$runner" || status=$?
else
  wait "$runner" || status=$?
fi

failed=0
if [ "$crashed" -ne 0 ]; then echo "soak: the game died before the end (exit $status)"; failed=1;
elif [ "$status" -ne 0 ]; then echo "soak: the game exited with $status after being asked to quit"; failed=1; fi
if grep -q '^\[error\]' "$log"; then
  echo "soak: errors were logged:"; grep -m5 '^\[error\]' "$log"; failed=1
fi
read -r first peak last baseline grown < <(awk -F, -v from=60 '
  NR == 2 {first = $2}
  NR > 1 {last = $2; if ($2 > peak) peak = $2
          if ($1 >= from && base == "") base = $2
          if (base != "" && $2 - base > grown) grown = $2 - base}
  END {print first, peak, last, (base == "" ? "-" : base), grown + 0}' "$csv")
echo "soak: ${minutes} min, RSS start ${first} kB, after 1 min ${baseline} kB, peak ${peak} kB, end ${last} kB," \
     "growth after the first minute ${grown} kB (limit ${limit_kb}); samples in $csv"
if [ "$baseline" = "-" ]; then echo "soak: too short to judge growth (under a minute)"; failed=1;
elif [ "$grown" -gt "$limit_kb" ]; then echo "soak: memory grew by ${grown} kB after the first minute"; failed=1; fi
[ "$failed" -eq 0 ] && echo "soak: passed"
exit "$failed"
