#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and
# runs every test there, the ten-megabyte ones included. Leaks are errors; only the system font
# libraries' lifetime caches are suppressed (sanitizers/lsan.supp). The options are those of
# sanitizers/options.sh, the same as for the sanitized session on an X display.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${ASAN_BUILD_DIR:-build-asan}
BUILD_DIR=$build_dir BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    scripts/build.sh -DMSG_SANITIZE=ON -DMSG_BENCH=OFF

source sanitizers/options.sh
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 900
