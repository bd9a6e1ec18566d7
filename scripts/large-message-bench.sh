#!/usr/bin/env bash
# Runs bench/large_message_bench one case a process, so that each case's peak resident size is
# its own, and prints each case's lines with the process's peak resident size (/usr/bin/time).
# The cases that play a message run once (their heap repeats to the kilobyte); the timed ones
# REPS times (default 5), for their spread.
# Usage: scripts/large-message-bench.sh BUILD_DIR [CASE_REGEX]   (a Release build with benchmarks)
set -euo pipefail
bench="${1:?build directory}/bench/large_message_bench"
pattern=${2:-.}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for name in $("$bench" --benchmark_list_tests 2>/dev/null | grep -E "$pattern"); do
    repeat=()
    case $name in
    large/play/* | large/backlog/*) ;;
    *) repeat=(--benchmark_repetitions="${REPS:-5}") ;;
    esac
    /usr/bin/time -f "    process peak RSS: %M kB, %e s" "$bench" --benchmark_filter="^${name}\$" \
        "${repeat[@]}" 2>&1 | grep -E "^large/|process peak"
done
