#!/usr/bin/env bash
# Builds the libFuzzer targets (their own tree, build-fuzz/, with clang) and runs each one from
# its seeds for SECONDS (default 1200), all at once, one core each; FUZZ_JOBS=N runs N at a time.
# New inputs go to build-fuzz/corpus/<target>, findings to build-fuzz/findings/<target>, logs to
# build-fuzz/logs. Exit 1 on any finding. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1200}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene project sound animation recording save)
jobs="${FUZZ_JOBS:-${#targets[@]}}"
tree=build-fuzz

mkdir -p "$tree"
# Optimised, but with asserts on (no -DNDEBUG): a library's own checks are findings too.
scripts/setup.sh "$tree" -DSKYLINE_FUZZ=ON -DCMAKE_CXX_FLAGS_RELEASE="-O2" >"$tree/setup.log" 2>&1 || { tail -30 "$tree/setup.log"; exit 1; }

# The seeds: the shipped files of each format, and fuzz/corpus/<target> (made by fuzz/make_seeds.sh).
seeds_of() {
  case "$1" in
    scene) echo fuzz/corpus/scene assets/scenes assets/prefabs ;;
    project) echo fuzz/corpus/project ;;
    sound) echo assets/sounds ;;
    animation) echo assets/anim ;;
    recording) echo fuzz/corpus/recording ;;
    save) echo fuzz/corpus/save ;;
    *) echo "unknown fuzz target '$1'" >&2; return 1 ;;
  esac
}

run_one() {
  local target="$1"
  local work="$tree/corpus/$target" found="$tree/findings/$target" log="$tree/logs/$target.log"
  mkdir -p "$work" "$found" "$tree/logs"
  # -timeout: an input that takes 10 s is unbounded work, a finding like a crash.
  # shellcheck disable=SC2046
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$tree/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="fuzz/dict/$target.dict" -artifact_prefix="$found/" -close_fd_mask=3 \
    "$work" $(seeds_of "$target") >"$log" 2>&1 || true
}

start=$(date +%s)
running=0
for target in "${targets[@]}"; do
  seeds_of "$target" >/dev/null
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-10s %12s %10s %9s  %s\n' target executions "exec/s" findings "corpus"
for target in "${targets[@]}"; do
  log="$tree/logs/$target.log"
  execs=$(awk '/stat::number_of_executed_units:/ {n = $2} END {print n}' "$log")
  rate=$(awk '/stat::average_exec_per_sec:/ {n = $2} END {print n}' "$log")
  findings=$(find "$tree/findings/$target" -type f | wc -l)
  corpus=$(find "$tree/corpus/$target" -type f | wc -l)
  printf '%-10s %12s %10s %9s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "$findings" "$corpus"
  if [ "$findings" -gt 0 ] || [ -z "$execs" ]; then
    failed=1
    grep -m1 -E 'ERROR: |SUMMARY: |==[0-9]+==' "$log" | sed "s|^|  $target: |" || true
    find "$tree/findings/$target" -type f | sed "s|^|  $target: |"
  fi
done
echo "fuzzing took $(( $(date +%s) - start )) s"
exit "$failed"
