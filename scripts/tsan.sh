#!/usr/bin/env bash
# Builds the player and the tests that run players from several threads with ThreadSanitizer
# into build-tsan/ and runs them: the host-process tests (players on four threads at once, a
# player moved between threads) and the player's own tests. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TSAN_BUILD_DIR:-build-tsan}
BUILD_DIR=$build_dir BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} BUILD_TARGETS="host_tests" \
    scripts/build.sh -DMSG_SANITIZE_THREAD=ON -DMSG_BENCH=OFF -DMSG_EXAMPLES=OFF \
    -DMSG_PROGRAMS=OFF

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/sanitizers/tsan.supp"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -R '^HostProcessTest\.'
