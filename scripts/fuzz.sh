#!/usr/bin/env bash
# Fuzzes the game's file readers for a long time: builds the fuzz preset (clang, libFuzzer, ASan, UBSan)
# and runs its targets side by side, one per core at most (FUZZ_JOBS sets another number), each for
# the given seconds (default 3600). Each target grows its corpus in build/fuzz-work/<target>/corpus from
# the seeds in fuzz/corpus/<target>, keeps crashing inputs in build/fuzz-work/<target>/crashes and writes
# its output to build/fuzz-work/<target>/log; a table of runs, speed, coverage and crashes ends the run.
#   scripts/fuzz.sh [seconds] [target...]    targets: scene_file json_save binary_save ... (default all)
#   scripts/fuzz.sh --seeds                  rewrites fuzz/corpus from the code (scene 0, levels, savers)
# A crash reproduces with: build/fuzz/fuzz/fuzz_<target> <crash file>
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset fuzz >/dev/null
jobs="${FUZZ_JOBS:-$(nproc)}"

if [ "${1:-}" = "--seeds" ]; then
  cmake --build --preset fuzz --parallel "$jobs" --target fuzz_make_seeds
  exec build/fuzz/fuzz/fuzz_make_seeds fuzz/corpus
fi

seconds="${1:-3600}"
shift || true
cmake --build --preset fuzz --parallel "$jobs"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in build/fuzz/fuzz/fuzz_*; do
    name="$(basename "$binary")"
    [ "$name" = fuzz_make_seeds ] || targets+=("${name#fuzz_}")
  done
fi

# Scratch files of the targets (save files, settings) go to memory where there is some: syncs are cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=build/fuzz-work
run_one() {
  local target="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/crashes"
  build/fuzz/fuzz/"fuzz_$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -dict="fuzz/dict/$target.dict" -artifact_prefix="$dir/crashes/" "$dir/corpus" "fuzz/corpus/$target" \
    >"$dir/log" 2>&1 || true
}
export -f run_one
export work seconds
echo "fuzzing ${targets[*]} for ${seconds} s each, ${jobs} at a time; logs in $work/<target>/log"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

# Crashes, leaks, timeouts and running out of memory fail the run; slow units (over 10 s, which a loaded
# machine also makes) are kept beside them and counted apart.
status=0
printf '%-16s %12s %10s %8s %8s %6s\n' target runs exec/s cov crashes slow
for target in "${targets[@]}"; do
  log="$work/$target/log"
  runs="$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: //p' "$log" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  crashes="$(find "$work/$target/crashes" -type f ! -name 'slow-unit-*' | wc -l)"
  slow="$(find "$work/$target/crashes" -type f -name 'slow-unit-*' | wc -l)"
  printf '%-16s %12s %10s %8s %8s %6s\n' "$target" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$crashes" "$slow"
  [ "$crashes" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
