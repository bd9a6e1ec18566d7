#!/usr/bin/env bash
# Runs the timing-sensitive tests (CTest label "timing") over and over, many at once, on a
# machine made as slow as a fresh CI machine: the font caches rebuilt and, as root, the page
# cache dropped before every round, and every processor kept busy throughout. A test that
# steers a running message by the clock instead of by what the run has reached fails here long
# before it fails in CI. Prints every failure and exits non-zero when there was one.
#
#   ROUNDS      cold-cache rounds (default 3)
#   REPEAT      runs of each test per round; a test stops at its first failure (default 10)
#   JOBS        tests run at once (default: the number of processors)
#   LOAD        busy loops beside the tests (default: the number of processors)
#   BUILD_DIR   the build to reuse, built first (default: build)
#   BUILD_JOBS  parallel compile jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${ROUNDS:-3}
repeat=${REPEAT:-10}
jobs=${JOBS:-$(nproc)}
load=${LOAD:-$(nproc)}
build_dir=${BUILD_DIR:-build}
build_jobs=${BUILD_JOBS:-$(nproc)}

say() { echo "timing-stress: $*" >&2; }

if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake --build "$build_dir" --parallel "$build_jobs"
else
    BUILD_DIR=$build_dir scripts/build.sh
fi

log_dir=$build_dir/timing-stress
rm -rf "$log_dir"
mkdir -p "$log_dir"

# The busy loops are ours alone: they are stopped by the ids we started them with.
load_pids=()
stop_load() {
    if [ ${#load_pids[@]} -gt 0 ]; then
        kill "${load_pids[@]}" 2>/dev/null || true
        wait "${load_pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

if command -v stress-ng >/dev/null 2>&1; then
    stress-ng --cpu "$load" --quiet &
    load_pids+=($!)
    say "$load processors kept busy by stress-ng"
else
    for ((i = 0; i < load; i++)); do
        yes >/dev/null &
        load_pids+=($!)
    done
    say "$load processors kept busy by loops of yes"
fi

# What a fresh machine has right after its fonts were installed: no font cache in memory.
chill() {
    if ! fc-cache -f >/dev/null 2>&1; then
        say "fc-cache -f failed; the font cache stays as it was"
    fi
    if [ "$(id -u)" -eq 0 ]; then
        sync
        if ! (echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
            say "the page cache cannot be dropped here; running on a warm page cache"
        fi
    fi
}

tests=$(QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -N -L timing |
    sed -n 's/^Total Tests: //p')
say "$rounds rounds of $tests tests, each run up to $repeat times, $jobs at once"

failed_rounds=0
for ((round = 1; round <= rounds; round++)); do
    chill
    log=$log_dir/round-$round.log
    start=$(date +%s)
    if QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -L timing --parallel "$jobs" \
        --repeat until-fail:"$repeat" --timeout 300 --output-on-failure >"$log" 2>&1; then
        say "round $round: no failure ($(($(date +%s) - start)) s)"
    else
        failed_rounds=$((failed_rounds + 1))
        say "round $round: failures ($(($(date +%s) - start)) s), output in $log:"
        sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' >&2 ||
            tail -n 20 "$log" >&2
    fi
done

stop_load
if [ "$failed_rounds" -gt 0 ]; then
    say "FAILED in $failed_rounds of $rounds rounds; the assertions are in $log_dir/round-*.log"
    exit 1
fi
say "passed: $rounds rounds, no failure"
