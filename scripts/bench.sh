#!/usr/bin/env bash
# The table of performance figures, each ours against its peer from one run of the benchmarks:
#   scripts/bench.sh [build dir]          (default build/release; builds splitrail and the benchmarks)
# Set REPETITIONS=N to take the median of N runs of each benchmark (default 3).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
repetitions="${REPETITIONS:-3}"

"$root/scripts/setup.sh"
if [ "$build" = "$root/build/release" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target splitrail splitrail_bench)
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

filter='BM_WholeLevelHeadless|BM_StartToFirstFrame|BM_RoutineResume|BM_RoutinePeerStdFunction|BM_RoutinePeerBareResume'
filter+='|BM_JsonSaverLoad|BM_BinarySaverLoad|BM_BareNlohmannParse|BM_PoolHandOutAndRelease20Objects'
filter+='|BM_InstantiateAndDestroy20Objects|BM_TriggerStep_PhysicsWorld/colliders:1000/moving:2'
filter+='|BM_TriggerStep_BulletDbvt/colliders:1000/moving:2|BM_LevelFrameStillObjects'
filter+='|BM_SplineSample/64|BM_SplinePeerLerpAndLook|BM_CallbackListInvoke/10|BM_SigcSignalEmit/10'
filter+='|BM_BareIndirectCalls/10|BM_CallbackListInvokeBound/10|BM_LevelFirstFrame'
filter+='|BM_SceneReload|BM_WholeLevelWithLoad|BM_PlaceCopies'
"$build/bench/splitrail_bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$scratch/bench.json" 2>"$scratch/bench.log"

# The whole process over every level: its table's seconds per wall second (and per second of processor
# time, which a busy machine does not stretch), the median of as many runs as each benchmark has. Each
# level is also replayed for its difficulty column; those runs are not counted, so the figures are lower
# bounds. The simulated crowd (--crowd) is left out: its players run in worker processes of their own.
python3 - "$build/splitrail" "$scratch" "$repetitions" >"$scratch/levels.time" <<'EOF_TIME'
import os, statistics, subprocess, sys, time
runs = []
for run in range(int(sys.argv[3])):
    before = os.times()
    begun = time.monotonic()
    with open(sys.argv[2] + "/levels.txt", "w") as table, open(sys.argv[2] + "/levels.log", "w") as log:
        subprocess.run([sys.argv[1], "--levels", "all", "--crowd", "0", "--data-dir", sys.argv[2] + "/data"],
                       stdout=table, stderr=log, check=True)
    wall = time.monotonic() - begun
    after = os.times()
    runs.append((wall, after.children_user - before.children_user + after.children_system -
                 before.children_system))
print(statistics.median(w for w, _ in runs), statistics.median(p for _, p in runs))
EOF_TIME

# A headless process from exec to exit (`--headless --help`), the median of 30 runs: what the loader, the
# libraries and the start-up cost before any work.
python3 - "$build/splitrail" >"$scratch/start.time" <<'EOF_START'
import statistics, subprocess, sys, time
runs = []
for run in range(30):
    begun = time.monotonic()
    subprocess.run([sys.argv[1], "--headless", "--help"], stdout=subprocess.DEVNULL, check=True)
    runs.append(time.monotonic() - begun)
begun = time.monotonic()
for run in range(30):
    subprocess.run(["/bin/true"], check=True)
print(statistics.median(runs), (time.monotonic() - begun) / 30)
EOF_START

# Drawn frames, where this build has the option (offscreen under software GL when there is no display).
frames=""
if grep -aq -- "--bench-frames" "$build/splitrail"; then
  frames="$(SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "$build/splitrail" --bench-frames 300 2>&1 |
    grep "fps" | tail -1 || true)"
fi

python3 - "$scratch/bench.json" "$scratch/levels.txt" "$scratch/levels.time" "$frames" "$scratch/start.time" <<'EOF'
import json, sys

bench = json.load(open(sys.argv[1]))
rows = {}
for b in bench["benchmarks"]:
    # The median of the repetitions, or the one run when there is only one.
    if b.get("aggregate_name", "median") == "median":
        rows[b["run_name"]] = b

def get(name, key="real_time"):
    return rows[name][key]

def per_item(name):
    return 1.0 / rows[name]["items_per_second"]

table = []
def line(figure, ours, peer, ratio, goal):
    table.append((figure, ours, peer, ratio, goal))

# Each group of rows runs where it is defined; a benchmark this build lacks becomes one row saying so.
def section(rows_of):
    try:
        rows_of()
    except KeyError as missing:
        line("(not measured by this build)", str(missing), "", "", "")

@section
def whole_level():
    for level in ("0", "9"):
        factor = get(f"BM_WholeLevelHeadless/{level}", "real_time_factor")
        line(f"whole level {int(level) + 1} headless, in process", f"{factor:,.0f} s/s", "1 s/s (real time)",
             f"{factor:,.0f}x", "")

@section
def whole_level_with_load():
    for level in ("0", "9"):
        factor = get(f"BM_WholeLevelWithLoad/{level}", "real_time_factor")
        share = get(f"BM_WholeLevelWithLoad/{level}", "load_share")
        line(f"whole level {int(level) + 1} with its reload and first frame, in process", f"{factor:,.0f} s/s",
             f"{share * 100:.0f} % of it before play", f"{factor:,.0f}x", ">= 10,000x")

@section
def levels_all():
    seconds = 0.0
    for row in open(sys.argv[2]).read().splitlines()[1:]:
        parts = row.split()
        if len(parts) >= 4:
            seconds += float(parts[3])
    wall, processor = (float(value) for value in open(sys.argv[3]).read().split())
    line("--levels all, whole process (table runs only)", f"{seconds / wall:,.0f} s/s",
         f"{seconds:.0f} s in {wall:.2f} s ({seconds / processor:,.0f} s/s of processor time)",
         f"{seconds / wall:,.0f}x", ">= 3,000x")

@section
def process_start():
    start, empty = (float(value) * 1000 for value in open(sys.argv[5]).read().split())
    line("headless process start (--headless --help), whole command", f"{start:.2f} ms",
         f"{empty:.2f} ms (/bin/true)", f"{start / empty:.2f}x", "<= 2 ms")

@section
def first_frame():
    for level in ("0", "9"):
        frame = get(f"BM_LevelFirstFrame/{level}")
        allocations = get(f"BM_LevelFirstFrame/{level}", "allocs")
        line(f"first frame of level {int(level) + 1}, reloaded in its runtime", f"{frame:.0f} us",
             f"{allocations:,.0f} allocations", "", "<= 200 us, <= 100 allocations")
        frame = get(f"BM_LevelFirstFrameNewRuntime/{level}")
        allocations = get(f"BM_LevelFirstFrameNewRuntime/{level}", "allocs")
        line(f"first frame of level {int(level) + 1} in a new runtime", f"{frame:.0f} us",
             f"{allocations:,.0f} allocations", "", "")
        reload = get(f"BM_SceneReload/{level}")
        allocations = get(f"BM_SceneReload/{level}", "allocs")
        line(f"scene reload of level {int(level) + 1} in its runtime", f"{reload:.0f} us",
             f"{allocations:,.0f} allocations", "", "")

@section
def start_to_first_frame():
    start = get("BM_StartToFirstFrame")
    line("start to the first frame of scene 0", f"{start:.2f} ms", "50 ms", f"{start / 50:.2f}x", "<= 1x")

@section
def routines():
    for count in ("1", "16"):
        ours = per_item(f"BM_RoutineResume/{count}") * 1e9
        peer = per_item(f"BM_RoutinePeerStdFunction/{count}") * 1e9
        line(f"routine resume vs std::function ({count} a pass)", f"{ours:.2f} ns", f"{peer:.2f} ns",
             f"{ours / peer:.2f}x", "<= 2x")
        bare = per_item(f"BM_RoutinePeerBareResume/{count}") * 1e9
        line(f"routine resume vs bare coroutine resume ({count} a pass)", f"{ours:.2f} ns", f"{bare:.2f} ns",
             f"{ours / bare:.2f}x", "")

@section
def savers():
    json_load = get("BM_JsonSaverLoad")
    parse = get("BM_BareNlohmannParse")
    binary = get("BM_BinarySaverLoad")
    line("JSON saver load vs bare nlohmann parse", f"{json_load:.2f} us", f"{parse:.2f} us",
         f"{json_load / parse:.2f}x", "<= 1.2x")
    line("binary saver load vs JSON saver load", f"{binary:.2f} us", f"{json_load:.2f} us",
         f"{binary / json_load:.2f}x", "<= 0.5x")

@section
def pool():
    pool = get("BM_PoolHandOutAndRelease20Objects")
    made = get("BM_InstantiateAndDestroy20Objects")
    line("pool hand-out + release vs instantiate + destroy (20 objects)", f"{pool:.0f} ns", f"{made:.0f} ns",
         f"{pool / made:.3f}x", "<= 0.1x")

@section
def copy_pool():
    pool = get("BM_PlaceCopiesFromPool/200")
    made = get("BM_PlaceCopiesByInstantiate/200")
    pool_allocations = get("BM_PlaceCopiesFromPool/200", "allocs")
    made_allocations = get("BM_PlaceCopiesByInstantiate/200", "allocs")
    line("200 copies placed after a reload: kept in a pool vs instantiated",
         f"{pool:.0f} us, {pool_allocations:,.0f} allocations", f"{made:.0f} us, {made_allocations:,.0f} allocations",
         f"{pool / made:.2f}x", "")

@section
def trigger_step():
    ours = get("BM_TriggerStep_PhysicsWorld/colliders:1000/moving:2")
    bullet = get("BM_TriggerStep_BulletDbvt/colliders:1000/moving:2")
    line("trigger step vs Bullet, 1,000 colliders, 2 moving", f"{ours:.2f} us", f"{bullet:.2f} us",
         f"{ours / bullet:.2f}x", "")

@section
def spline_sample():
    ours = get("BM_SplineSample/64")
    peer = get("BM_SplinePeerLerpAndLook")
    line("curve sample (64 nodes) vs a blend and a look rotation", f"{ours:.1f} ns", f"{peer:.1f} ns",
         f"{ours / peer:.2f}x", "")

@section
def callback_list():
    ours = get("BM_CallbackListInvoke/10")
    sigc = get("BM_SigcSignalEmit/10")
    bare = get("BM_BareIndirectCalls/10")
    line("callback list, 10 members vs libsigc++ signal", f"{ours:.1f} ns", f"{sigc:.1f} ns",
         f"{ours / sigc:.2f}x", "")
    line("callback list, 10 members vs a bare loop of 10 indirect calls", f"{ours:.1f} ns", f"{bare:.1f} ns",
         f"{ours / bare:.2f}x", "<= 1.1x")
    bound = get("BM_CallbackListInvokeBound/10")
    line("callback list, 10 Bind members vs a bare loop of 10 indirect calls", f"{bound:.1f} ns",
         f"{bare:.1f} ns", f"{bound / bare:.2f}x", "<= 1.1x")

@section
def allocations():
    allocations = get("BM_WholeLevelHeadless/0", "allocs_per_frame")
    still = get("BM_LevelFrameStillObjects/1", "allocs_per_frame")
    line("heap allocations per gameplay frame", f"{still:.2f} (whole level {allocations:.2f})", "0", "", "0")

@section
def scaling():
    base = get("BM_LevelFrameStillObjects/1")
    for copies in ("1", "2", "4", "8"):
        name = f"BM_LevelFrameStillObjects/{copies}"
        frame = get(name)
        objects = rows[name]["objects"]
        line(f"frame of level 1 with {copies}x its still objects ({objects:,.0f} objects)", f"{frame:.2f} us",
             f"{base:.2f} us (1x)", f"{frame / base:.2f}x", "flat")

@section
def drawn_frames():
    if sys.argv[4]:
        line("rendered frames (splitrail --bench-frames)", sys.argv[4].strip(), "", "", "")

widths = [max(len(str(row[i])) for row in table + [("figure", "ours", "peer", "ratio", "goal")]) for i in range(5)]
for row in [("figure", "ours", "peer", "ratio", "goal")] + table:
    print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
EOF
