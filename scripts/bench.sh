#!/usr/bin/env bash
# Builds in Release into build-release/ and runs the benchmarks, each beside its floor. The
# console tables go to the terminal and, with the JSON of every run, to build-release/bench/.
#
# Every timing program runs REPS times (default 5) with Google Benchmark's repetitions
# interleaved at random, so that each ratio comes with the spread of the runs. Besides them:
#   layout_cold_bench  one fresh process per case and run (COLD_RUNS, default 9), for the first
#                      layout pass of a process; the median and the range of the runs
#   playback_bench     also on an X server (Xvfb), when xvfb-run is installed
#   sample_bench       the sample at the default speed, also with a busy program on its processor
#
# Arguments go to every Google Benchmark program (for example --benchmark_filter=layout).
# BENCHES="layout_bench scroll_bench" picks programs; the default is all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-release}
BUILD_TYPE=Release scripts/build.sh -DMSG_BENCH=ON
results="$BUILD_DIR/bench"
mkdir -p "$results"
reps=${REPS:-5}
cold_runs=${COLD_RUNS:-9}

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
all="layout_bench layout_cold_bench playback_bench player_bench scroll_bench wait_cpu_bench sample_bench memory_bench"

program_of() {
    local program="$BUILD_DIR/bench/$1"
    if [ ! -x "$program" ]; then
        echo "bench: $program was not built (is libbenchmark-dev installed?)" >&2
        exit 1
    fi
    echo "$program"
}

# run NAME OUT [WRAPPER...] -- ARGS...: one Google Benchmark program, its table to the terminal
# and OUT.txt, its JSON to OUT.json.
run() {
    local name=$1 out=$2
    shift 2
    local wrapper=()
    while [ "$1" != "--" ]; do
        wrapper+=("$1")
        shift
    done
    shift
    local program
    program=$(program_of "$name")
    echo "== $out"
    "${wrapper[@]}" "$program" --benchmark_out="$results/$out.json" --benchmark_out_format=json \
        "$@" | tee "$results/$out.txt"
}

timing=(--benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true)

# The median, lowest and highest of the numbers on standard input.
spread() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) exit
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%9.3f  (%.3f to %.3f, %d runs)", m, v[1], v[NR], NR }'
}

cold() {
    local program
    program=$(program_of layout_cold_bench)
    local out="$results/layout_cold_bench.txt"
    : >"$out"
    : >"$out.summary"
    echo "== layout_cold_bench ($cold_runs fresh processes per case)"
    local cases="engine/page/keywait engine/page/charkeywait qtextlayout/page"
    for _ in $(seq "$cold_runs"); do
        for c in $cases; do
            "$program" "$c" 2>/dev/null | grep '^layout/' >>"$out"
        done
    done
    for c in $cases; do
        printf '  layout/cold/%-24s ms %s\n' "$c" \
            "$(grep "^layout/cold/$c " "$out" | awk '{ print $2 }' | spread)"
    done | tee -a "$out.summary"
    # Each engine run against the floor's run of the same round.
    for c in engine/page/keywait engine/page/charkeywait; do
        printf '  layout/cold/%-24s / qtextlayout = %s\n' "$c" "$(paste \
            <(grep "^layout/cold/$c " "$out" | awk '{ print $2 }') \
            <(grep "^layout/cold/qtextlayout/page " "$out" | awk '{ print $2 }') |
            awk '{ print $1 / $2 }' | spread)"
    done | tee -a "$out.summary"
}

for bench in ${BENCHES:-$all}; do
    case $bench in
    layout_cold_bench) cold ;;
    playback_bench)
        run playback_bench playback_bench -- "${timing[@]}" "$@"
        if command -v xvfb-run >/dev/null 2>&1; then
            run playback_bench playback_bench_xvfb env QT_QPA_PLATFORM=xcb xvfb-run -a -- \
                "${timing[@]}" "$@"
        else
            echo "bench: xvfb-run is not installed; playback on an X server skipped" >&2
        fi
        ;;
    sample_bench)
        run sample_bench sample_bench -- --benchmark_repetitions="$reps" "$@"
        # A busy program on the same processor: the run may take its nominal time plus the time
        # it was not given the processor, and no more.
        if command -v taskset >/dev/null 2>&1; then
            cpu=$(taskset -pc $$ | awk -F': ' '{ print $2 }' | cut -d, -f1 | cut -d- -f1)
            taskset -c "$cpu" sh -c 'while :; do :; done' &
            busy=$!
            trap 'kill "$busy" 2>/dev/null || true' EXIT
            run sample_bench sample_bench_busy taskset -c "$cpu" -- \
                --benchmark_repetitions="$reps" "$@" || true
            kill "$busy"
            trap - EXIT
        fi
        ;;
    memory_bench) run memory_bench memory_bench -- "$@" ;;
    wait_cpu_bench) run wait_cpu_bench wait_cpu_bench -- --benchmark_repetitions=3 "$@" ;;
    *) run "$bench" "$bench" -- "${timing[@]}" "$@" ;;
    esac
done
echo "bench: results in $results"
