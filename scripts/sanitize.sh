#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs every test there, the ten-megabyte ones included. Leaks are errors; only the system font
# libraries' lifetime caches are suppressed (sanitizers/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build_dir=${ASAN_BUILD_DIR:-build-asan}
BUILD_DIR=$build_dir BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    scripts/build.sh -DMSG_SANITIZE=ON -DMSG_BENCH=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900
