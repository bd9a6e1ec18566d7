#!/usr/bin/env bash
# Builds everything, the benchmarks included, in Release with warnings as errors: once with GCC
# into build-release/ (where scripts/bench.sh builds too) and once with Clang into
# build-release-clang/. Nothing is run. This is the build a packager makes; the optimiser's
# warnings, which the other builds do not see, are caught here instead of by them, and a
# benchmark that no longer builds is caught before someone needs its figures.
# RELEASE_COMPILERS="gcc" builds with only one of them.
set -euo pipefail
cd "$(dirname "$0")/.."

for compiler in ${RELEASE_COMPILERS:-gcc clang}; do
    case $compiler in
    gcc) cc=gcc cxx=g++ dir=${RELEASE_BUILD_DIR:-build-release} ;;
    clang) cc=clang cxx=clang++ dir=${RELEASE_CLANG_BUILD_DIR:-build-release-clang} ;;
    *)
        echo "release-build: no compiler '$compiler' (gcc or clang)" >&2
        exit 2
        ;;
    esac
    # A build directory keeps the compiler it was made with; a new one gets this one.
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        export CC=$cc CXX=$cxx
    fi
    echo "release-build: $compiler into $dir"
    BUILD_DIR=$dir BUILD_TYPE=Release BUILD_TARGETS= scripts/build.sh -DMSG_BENCH=ON
    unset CC CXX
    # The benchmarks are built only when Google Benchmark is found; here every one that
    # bench/CMakeLists.txt defines must be, as scripts/bench.sh runs them all.
    for bench in $(sed -n 's/^ *msg_add_bench(\([a-z_]*\) .*/\1/p' bench/CMakeLists.txt); do
        if [ ! -x "$dir/bench/$bench" ]; then
            echo "release-build: $dir/bench/$bench was not built (is libbenchmark-dev installed?)" >&2
            exit 1
        fi
    done
done
