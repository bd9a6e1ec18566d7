#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR), RelWithDebInfo unless $BUILD_TYPE says
# otherwise, with warnings as errors, as every script of ours and CI builds. Extra arguments go
# to CMake's configure step (-DMSG_WERROR=OFF turns the errors off again).
# BUILD_TARGETS="msg3test msgrender" builds only those targets and what they need; the default
# is everything. BUILD_JOBS sets how many compile at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
build_type=${BUILD_TYPE:-RelWithDebInfo}
generator=()
# Keep the generator an existing build directory was made with; Ninja for a new one.
if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done

cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" -DMSG_WERROR=ON "$@"
cmake --build "$build_dir" --parallel "${BUILD_JOBS:-$(nproc)}" "${targets[@]}"
