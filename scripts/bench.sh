#!/usr/bin/env bash
# Builds in Release into build-release/ and runs the benchmarks, each beside its floor. The
# console tables go to the terminal and, with the JSON of every run, to build-release/bench/.
# Arguments go to every benchmark program (for example --benchmark_filter=layout).
# BENCHES="layout_bench scroll_bench" picks programs; the default is all five.
set -euo pipefail
cd "$(dirname "$0")/.."

export BUILD_DIR=${BUILD_DIR:-build-release}
BUILD_TYPE=Release scripts/build.sh -DMSG_BENCH=ON
results="$BUILD_DIR/bench"
mkdir -p "$results"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for bench in ${BENCHES:-layout_bench playback_bench scroll_bench wait_cpu_bench memory_bench}; do
    program="$BUILD_DIR/bench/$bench"
    if [ ! -x "$program" ]; then
        echo "bench: $program was not built (is libbenchmark-dev installed?)" >&2
        exit 1
    fi
    echo "== $bench"
    "$program" --benchmark_out="$results/$bench.json" --benchmark_out_format=json "$@" |
        tee "$results/$bench.txt"
done
echo "bench: results in $results"
