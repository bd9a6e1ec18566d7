#!/usr/bin/env bash
# Uses the project the way a game does, from outside this tree. Installs the libraries, shared
# and then static, into temporary prefixes; against each builds and runs a tiny CMake consumer
# (find_package) and the same program through pkg-config; against the shared one builds both
# examples on their own and plays them headless; last, builds and runs a consumer that adds the
# source tree with add_subdirectory. Every program plays a message to its end and checks it.
# Nothing a game builds may need Qt: the static libraries are built with Qt out of reach, every
# game-side consumer is configured with it out of reach too, and no library a game links, nor
# the SDL2 example, may name a Qt library among what it needs.
# Needs what scripts/install-deps.sh installs, and libsdl2-dev and libpng-dev for the SDL2
# example. KEEP=1 keeps the temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/consumer-check.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "consumer-check: working in $work"
else
    trap 'rm -rf "$work"' EXIT
fi
jobs=${BUILD_JOBS:-$(nproc)}
generator=()
if command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}

# step NAME COMMAND...: runs the command with its output in a log; shows the log when it fails.
step() {
    local name=$1 log="$work/$1.log"
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "consumer-check: $name failed (log: $log)" >&2
        KEEP=1
        trap - EXIT
        exit 1
    fi
}

# cmake_project NAME SOURCE ARGS...: configures and builds SOURCE into $work/NAME, in Release;
# with no_type=1, with no build type named, as the README's install commands do.
cmake_project() {
    local name=$1 source=$2
    shift 2
    local type=(-DCMAKE_BUILD_TYPE=Release)
    if [ "${no_type:-0}" = 1 ]; then
        type=()
    fi
    step "$name-configure" cmake -S "$source" -B "$work/$name" "${generator[@]}" "${type[@]}" "$@"
    step "$name-build" cmake --build "$work/$name" --parallel "$jobs"
}

if ! pkg-config --exists sdl2 libpng; then
    echo "consumer-check: the SDL2 example needs libsdl2-dev and libpng-dev" >&2
    exit 1
fi

# Only copies of the consumers and the examples leave the tree, so nothing can reach back in.
cp -r tests/consumer "$work/consumer"
cp -r examples "$work/examples"

# As a game's build would see it: no Qt package can be found.
no_qt=(-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE)

# needs_no_qt FILE: FILE's dynamic section names no Qt library.
needs_no_qt() {
    local needed
    needed=$(readelf -d "$1" | grep NEEDED || true)
    if grep -qi 'libQt' <<<"$needed"; then
        echo "consumer-check: $1 needs Qt:" >&2
        grep -i 'libQt' <<<"$needed" >&2
        exit 1
    fi
}

for kind in shared static; do
    prefix="$work/prefix-$kind"
    shared=$([ "$kind" = shared ] && echo ON || echo OFF)
    # The shared build also installs the desktop component, for the Qt example; the static one
    # is built as a game's own build would build it, without Qt anywhere.
    desktop=(-DMSG_DESKTOP=ON)
    if [ "$kind" = static ]; then
        desktop=(-DMSG_DESKTOP=OFF "${no_qt[@]}")
    fi
    no_type=1 cmake_project "library-$kind" "$root" -DBUILD_SHARED_LIBS="$shared" -DMSG_TESTS=OFF \
        -DMSG_PROGRAMS=OFF -DMSG_BENCH=OFF -DMSG_EXAMPLES=OFF "${desktop[@]}"
    # Built as a packager builds it: optimised although no type was named, and warnings are no
    # errors.
    for setting in CMAKE_BUILD_TYPE:STRING=Release MSG_WERROR:BOOL=OFF; do
        if ! grep -qx "$setting" "$work/library-$kind/CMakeCache.txt"; then
            echo "consumer-check: the $kind library was not configured with $setting" >&2
            exit 1
        fi
    done
    step "install-$kind" cmake --install "$work/library-$kind" --prefix "$prefix"
    for file in include/messageview/player/Player.h include/messageview/engine/MsgView3.h \
        include/messageview/platform/Canvas.h lib/cmake/MessageView/MessageViewConfig.cmake \
        lib/pkgconfig/messageview.pc share/doc/MessageView/LICENSE; do
        if [ ! -f "$prefix/$file" ]; then
            echo "consumer-check: the $kind install has no $file" >&2
            exit 1
        fi
    done
    if [ "$kind" = shared ]; then
        for library in player engine platform; do
            needs_no_qt "$prefix/lib/libmsgview_$library.so"
        done
        # The player's shared library exports msgview's names and nothing of what it holds.
        leaked=$(nm -D --defined-only -C "$prefix/lib/libmsgview_player.so" |
            awk '$2 ~ /^[TWVuiR]$/ { $1 = ""; $2 = ""; print }' | grep -v '^  msgview::' || true)
        if [ -n "$leaked" ]; then
            echo "consumer-check: libmsgview_player.so exports more than msgview::" >&2
            echo "$leaked" | head -n 20 >&2
            exit 1
        fi
    fi

    cmake_project "find-package-$kind" "$work/consumer/installed" -DCMAKE_PREFIX_PATH="$prefix" \
        "${no_qt[@]}"
    step "find-package-$kind-run" "$work/find-package-$kind/plays_message"
    needs_no_qt "$work/find-package-$kind/plays_message"

    pkg=(env PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config)
    static=()
    if [ "$kind" = static ]; then
        static=(--static)
    fi
    step "pkg-config-$kind-build" bash -c "c++ -std=c++20 \$(${pkg[*]} --cflags messageview) \
        -o '$work/pkg-config-$kind' '$work/consumer/PlaysMessage.cpp' \
        \$(${pkg[*]} ${static[*]} --libs messageview) -Wl,-rpath,'$prefix/lib'"
    step "pkg-config-$kind-run" "$work/pkg-config-$kind"
    echo "consumer-check: $kind libraries: installed; find_package and pkg-config consumers ran"
done

prefix="$work/prefix-shared"
cmake_project example-qt "$work/examples/qt-widget" -DCMAKE_PREFIX_PATH="$prefix"
step example-qt-run "$work/example-qt/msgview-qt-widget" --headless \
    --screenshot "$work/qt-widget.png"
cmake_project example-sdl2 "$work/examples/sdl2-dialogue" -DCMAKE_PREFIX_PATH="$prefix" \
    "${no_qt[@]}"
step example-sdl2-run "$work/example-sdl2/msgview-sdl2-dialogue" --headless \
    --screenshot "$work/sdl-dialogue.png"
# Everything the SDL2 example loads, the libraries' own dependencies included.
if ldd "$work/example-sdl2/msgview-sdl2-dialogue" | grep -i 'libQt'; then
    echo "consumer-check: the SDL2 example loads Qt" >&2
    exit 1
fi
for picture in qt-widget.png sdl-dialogue.png; do
    if [ ! -s "$work/$picture" ]; then
        echo "consumer-check: the example wrote no $picture" >&2
        exit 1
    fi
done
echo "consumer-check: both examples built against the installed package and played headless"

cmake_project add-subdirectory "$work/consumer/subdirectory" -DMESSAGEVIEW_SOURCE_DIR="$root" \
    "${no_qt[@]}"
step add-subdirectory-run "$work/add-subdirectory/plays_message"
if ldd "$work/add-subdirectory/plays_message" | grep -i 'libQt'; then
    echo "consumer-check: the add_subdirectory consumer loads Qt" >&2
    exit 1
fi
echo "consumer-check: the add_subdirectory consumer ran; everything passed"
