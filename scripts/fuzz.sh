#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and runs each for FUZZ_SECONDS (60 by default) from a copy of its seed corpus.
# Any crash, leak, sanitizer report or input slower than FUZZ_TIMEOUT seconds fails the run;
# the input is left in build-fuzz/artifacts/ to be minimised into fuzz/regressions/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-20}
targets=(${FUZZ_TARGETS:-message markup picture player})

# Only the fuzz targets: the rest of the tree is built and tested by the other two steps.
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMSG_FUZZ=ON -DMSG_SANITIZE=ON -DMSG_BENCH=OFF -DMSG_WERROR=ON
cmake --build "$build_dir" --parallel "$(nproc)" \
    --target "${targets[@]/#/fuzz_}"

export LSAN_OPTIONS=suppressions=$root/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Nothing a fuzz target runs needs a display or Qt.
mkdir -p "$build_dir/artifacts"
total=0
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    log="$build_dir/fuzz-$target.log"
    if ! "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" \
        -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $target failed; the input is in $build_dir/artifacts/" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz: $target: ${runs:-?} executions in ${seconds} s, no failure"
    total=$((total + ${runs:-0}))
done
echo "fuzz: $total executions in all"
