#!/usr/bin/env bash
# Fuzzes the game's file readers for a long time: builds the fuzz preset (clang, libFuzzer, ASan, UBSan)
# and runs its targets side by side, each for the given seconds (default 3600). Each target grows its
# corpus in build/fuzz-work/<target>/corpus from the seeds in fuzz/corpus/<target>, keeps crashing inputs
# in build/fuzz-work/<target>/crashes and writes its output to build/fuzz-work/<target>/log. The first
# line names the cores the run has; a table of runs, speed, coverage and crashes ends it.
#   scripts/fuzz.sh [seconds] [target...]    targets: scene_file json_save binary_save ... (default all)
#   scripts/fuzz.sh --seeds                  rewrites fuzz/corpus from the code (scene 0, levels, savers)
# Settings:
#   FUZZ_WORKERS=N   processes per target (libFuzzer's fork mode), default 1; give each about a core
#   FUZZ_PRESET=fuzz-volume   the same targets without AddressSanitizer (UBSan stays): up to twice the
#                    runs a second, for volume; the corpora it grew are then replayed once under ASan
#   FUZZ_JOBS=N      targets at a time, default all of them
# A crash reproduces with: build/fuzz/fuzz/fuzz_<target> <crash file>
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${FUZZ_PRESET:-fuzz}"
workers="${FUZZ_WORKERS:-1}"
cores="$(nproc)"

if [ "${1:-}" = "--seeds" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --parallel "$cores" --target fuzz_make_seeds
  exec build/fuzz/fuzz/fuzz_make_seeds fuzz/corpus
fi

seconds="${1:-3600}"
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$cores"
bin="build/$preset/fuzz"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$bin"/fuzz_*; do
    name="$(basename "$binary")"
    [ "$name" = fuzz_make_seeds ] || targets+=("${name#fuzz_}")
  done
fi
jobs="${FUZZ_JOBS:-${#targets[@]}}"

# Scratch files of the targets (save files, settings) go to memory where there is some: syncs are cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=build/fuzz-work
run_one() {
  local target="$1" dir="$work/$1" fork=()
  mkdir -p "$dir/corpus" "$dir/crashes"
  [ "$workers" -le 1 ] || fork=(-fork="$workers")
  "$bin/fuzz_$target" "${fork[@]}" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -dict="fuzz/dict/$target.dict" -artifact_prefix="$dir/crashes/" "$dir/corpus" "fuzz/corpus/$target" \
    >"$dir/log" 2>&1 || true
}
export -f run_one
export work seconds bin workers
on="$(taskset -cp $$ 2>/dev/null | sed 's/.*: //')"
echo "fuzzing ${targets[*]} ($preset) for ${seconds} s each, ${jobs} at a time, ${workers} process(es)" \
  "each, on cores ${on:-?} (${cores}); logs in $work/<target>/log"
# The table below judges each target's run; xargs failing means a run was cut short, which it shows.
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' ||
  echo "a target's run ended abnormally (xargs status $?); see its log" >&2

# What the volume build found goes once through the sanitizer build: an overflow that did not crash
# there is a crash here.
replay_one() {
  local target="$1" dir="$work/$1"
  build/fuzz/fuzz/"fuzz_$target" -runs=0 -timeout=60 -artifact_prefix="$dir/crashes/" "$dir/corpus" \
    >"$dir/replay-log" 2>&1 || true
}
if [ "$preset" != fuzz ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --parallel "$cores"
  export -f replay_one
  echo "replaying the corpora under ASan; logs in $work/<target>/replay-log"
  printf '%s\n' "${targets[@]}" | xargs -P "$cores" -I{} bash -c 'replay_one {}' ||
    echo "a replay ended abnormally (xargs status $?); see its replay-log" >&2
fi

# Crashes, leaks, timeouts and running out of memory fail the run; slow units (over 10 s, which a loaded
# machine also makes) are kept beside them and counted apart.
status=0
printf '%-16s %8s %12s %10s %8s %8s %6s\n' target workers runs exec/s cov crashes slow
for target in "${targets[@]}"; do
  log="$work/$target/log"
  if [ "$workers" -le 1 ]; then
    runs="$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)"
    speed="$(sed -n 's/^stat::average_exec_per_sec: //p' "$log" | tail -1)"
  else
    # Fork mode's progress lines count the runs of every worker: "#RUNS: cov: ... time: SECONDSs job: J"
    # (a new function's line may run into one).
    last="$(grep -o '#[0-9]*: cov: [0-9]* ft: [^#]* time: [0-9]*s' "$log" | tail -1)"
    runs="$(sed 's/^#\([0-9]*\):.*/\1/' <<<"$last")"
    elapsed="$(sed 's/.* time: \([0-9]*\)s$/\1/' <<<"$last")"
    speed="$([ -n "$runs" ] && [ "${elapsed:-0}" -gt 0 ] && echo $((runs / elapsed)))"
  fi
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  crashes="$(find "$work/$target/crashes" -type f ! -name 'slow-unit-*' | wc -l)"
  slow="$(find "$work/$target/crashes" -type f -name 'slow-unit-*' | wc -l)"
  printf '%-16s %8s %12s %10s %8s %8s %6s\n' "$target" "$workers" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$crashes" "$slow"
  [ "$crashes" -eq 0 ] && [ -n "$runs" ] || status=1
done
exit $status
