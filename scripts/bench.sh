#!/usr/bin/env bash
# Builds in Release into build-release/ and runs every benchmark, each beside its floor, in
# ROUNDS full passes (default 2), one after the other, so that each figure comes with its spread
# over both. The console tables and the JSON of every run go to build-release/bench/round<N>/, the
# summary of all rounds to build-release/bench/summary.md; a full run (no arguments, no BENCHES)
# also writes that summary into docs/benchmarks.md, between its two "generated" markers.
#
# In each round every Google Benchmark program runs REPS times (default 3) with its repetitions
# interleaved at random, each at least MIN_TIME seconds (default 0.2). Besides them:
#   layout_cold_bench  one fresh process per case and run (COLD_RUNS a round, default 5), for the
#                      first layout pass of a process
#   playback_bench     also on an X server (Xvfb), when xvfb-run is installed
#   sample_bench       the sample at the default speed (SAMPLE_REPS a round, default 1), also
#                      with a busy program on its processor
#   footprint          scripts/footprint.sh: the libraries a game loads, its memory and its first
#                      start, without and with the fonts warmed (FOOTPRINT_RUNS processes a round,
#                      default 9)
#   large_message_bench  one process per case and round (scripts/large-message-bench.sh), for
#                      each case's own peak resident size
# A full run takes about eight minutes on a 15-core machine shared with other work.
#
# Arguments go to every Google Benchmark program (for example --benchmark_filter=layout).
# BENCHES="layout_bench scroll_bench" picks programs; the default is all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-release}
BUILD_TYPE=Release scripts/build.sh -DMSG_BENCH=ON
results="$BUILD_DIR/bench"
rounds=${ROUNDS:-2}
reps=${REPS:-3}
min_time=${MIN_TIME:-0.2}
cold_runs=${COLD_RUNS:-5}
sample_reps=${SAMPLE_REPS:-1}
footprint_runs=${FOOTPRINT_RUNS:-9}
page=docs/benchmarks.md

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
all="layout_bench layout_cold_bench playback_bench scroll_bench typography_bench player_bench"
all+=" wait_cpu_bench sample_bench memory_bench large_message_bench footprint"

# Every benchmark the build defines is run here: a new one that is not is an error, not a gap.
for defined in $(sed -n 's/^ *msg_add_bench(\([a-z_]*\) .*/\1/p' bench/CMakeLists.txt); do
    case " $all " in
    *" $defined "*) ;;
    *)
        echo "bench: $defined is built by bench/CMakeLists.txt but not run by $0" >&2
        exit 1
        ;;
    esac
done

write_page=no
if [ -z "${BENCHES:-}" ] && [ $# -eq 0 ]; then write_page=yes; fi

program_of() {
    local program="$BUILD_DIR/bench/$1"
    if [ ! -x "$program" ]; then
        echo "bench: $program was not built (is libbenchmark-dev installed?)" >&2
        exit 1
    fi
    echo "$program"
}

# run NAME OUT [WRAPPER...] -- ARGS...: one Google Benchmark program, its table to the terminal
# and OUT.txt, its JSON to OUT.json, in the round's directory.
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
    echo "== round $round: $out"
    "${wrapper[@]}" "$program" --benchmark_out="$dir/$out.json" --benchmark_out_format=json \
        "$@" | tee "$dir/$out.txt"
}

timing=(--benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true
    --benchmark_min_time="$min_time")

cold() {
    local program
    program=$(program_of layout_cold_bench)
    echo "== round $round: layout_cold_bench ($cold_runs fresh processes per case)"
    for _ in $(seq "$cold_runs"); do
        for c in engine/page/keywait engine/page/charkeywait qtextlayout/page; do
            "$program" "$c" 2>/dev/null | grep '^layout/' | tee -a "$dir/layout_cold_bench.txt"
        done
    done
}

sample() {
    run sample_bench sample_bench -- --benchmark_repetitions="$sample_reps" "$@"
    # A busy program on the same processor: the run may take its nominal time plus the time it
    # was not given the processor, and no more.
    if command -v taskset >/dev/null 2>&1; then
        local cpu busy
        cpu=$(taskset -pc $$ | awk -F': ' '{ print $2 }' | cut -d, -f1 | cut -d- -f1)
        taskset -c "$cpu" sh -c 'while :; do :; done' &
        busy=$!
        trap 'kill "$busy" 2>/dev/null || true' EXIT
        run sample_bench sample_bench_busy taskset -c "$cpu" -- \
            --benchmark_repetitions="$sample_reps" "$@" || true
        kill "$busy"
        trap - EXIT
    fi
}

footprint() {
    echo "== round $round: footprint ($footprint_runs fresh processes per variant)"
    FOOTPRINT_DIR="$results/footprint-build" FOOTPRINT_RAW="$dir/footprint.raw" \
        RUNS="$footprint_runs" BUILD_JOBS="${BUILD_JOBS:-$(nproc)}" scripts/footprint.sh |
        tee "$dir/footprint.txt"
}

rm -rf "$results"/round*
started=$(date +%s)
# The code measured is the code of now: the summary names this commit, however long the run.
BENCH_COMMIT=$(git rev-parse --short HEAD 2>/dev/null || echo "?")
if ! git diff --quiet HEAD 2>/dev/null; then BENCH_COMMIT+=" with changes not committed"; fi
export BENCH_COMMIT
for round in $(seq "$rounds"); do
    dir="$results/round$round"
    mkdir -p "$dir"
    for bench in ${BENCHES:-$all}; do
        case $bench in
        layout_cold_bench) cold ;;
        footprint) footprint ;;
        playback_bench)
            run playback_bench playback_bench -- "${timing[@]}" "$@"
            if command -v xvfb-run >/dev/null 2>&1; then
                run playback_bench playback_bench_xvfb env QT_QPA_PLATFORM=xcb xvfb-run -a -- \
                    "${timing[@]}" "$@"
            else
                echo "bench: xvfb-run is not installed; playback on an X server skipped" >&2
            fi
            ;;
        sample_bench) sample "$@" ;;
        memory_bench) run memory_bench memory_bench -- "$@" ;;
        large_message_bench)
            program_of large_message_bench >/dev/null
            echo "== round $round: large_message_bench"
            scripts/large-message-bench.sh "$BUILD_DIR" | tee "$dir/large_message_bench.txt"
            ;;
        wait_cpu_bench) run wait_cpu_bench wait_cpu_bench -- --benchmark_repetitions=1 "$@" ;;
        *) run "$bench" "$bench" -- "${timing[@]}" "$@" ;;
        esac
    done
done
minutes=$((($(date +%s) - started + 30) / 60))
BENCH_LOAD=$(cut -d' ' -f1-3 /proc/loadavg)
export BENCH_LOAD

scripts/bench-summary.sh "$results" "$rounds" "$minutes" >"$results/summary.md"
if [ "$write_page" = yes ]; then
    begin='<!-- generated by scripts/bench.sh: begin -->'
    end='<!-- generated by scripts/bench.sh: end -->'
    if ! grep -qF "$begin" "$page" || ! grep -qF "$end" "$page"; then
        echo "bench: $page has no generated section to write into" >&2
        exit 1
    fi
    awk -v begin="$begin" -v end="$end" -v summary="$results/summary.md" '
        $0 == begin { print; while ((getline line < summary) > 0) print line; skip = 1; next }
        $0 == end { skip = 0 }
        !skip' "$page" >"$page.new"
    mv "$page.new" "$page"
    echo "bench: $page rewritten"
fi
echo "bench: results in $results, summary in $results/summary.md ($minutes min)"
