#!/usr/bin/env bash
# The paired benchmarks, interleaved with repetitions in one run so a busy machine slows both
# sides of a pair alike, and the ratio of their medians:
#   bench/paired.sh [build-dir] [repetitions]
set -euo pipefail
build="${1:-build}"
reps="${2:-12}"
bench="$build/bench/skyline-swing-bench"
[ -x "$bench" ] || { echo "paired: $bench is missing; build first" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_filter='^(PhysicsStep/|Render/|SceneLoad/GameEndless|JsonParse/GameEndless)' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, statistics, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    runs.setdefault(b["run_name"].split("/iterations")[0], []).append(b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]])
pairs = [("PhysicsStep/Ours", "PhysicsStep/RawBox2D", 1.1),
         ("Render/Ours", "Render/RawSDL", None),
         ("SceneLoad/GameEndless", "JsonParse/GameEndless", 3.0)]
for ours, ref, target in pairs:
    if ours not in runs or ref not in runs:
        continue
    a, b = statistics.median(runs[ours]), statistics.median(runs[ref])
    goal = f" (target <= {target})" if target else ""
    print(f"{ours:24} {a:10.1f} us  {ref:24} {b:10.1f} us  ratio {a / b:5.2f}{goal}  [{len(runs[ours])} runs each]")
PY
