#!/usr/bin/env bash
# Installs what is missing, builds the test program and msgrender (only those, so that a first
# start is quick; scripts/test.sh builds everything), and shows the program's main job:
# - with a display, starts msg3test in a folder holding the background picture back.bmp;
# - without one, plays the program's sample message in its start-up state (EFF_CHAR_KEYWAIT,
#   key-wait cursor shown, over back.bmp) through msgrender, says in one line where the
#   pictures are and how to see the window, and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
BUILD_TARGETS="msg3test msgrender" scripts/build.sh
build_dir=${BUILD_DIR:-build}

# The same rule as the program's own check before it starts Qt, so that the two never disagree:
# a platform named in QT_QPA_PLATFORM, a Wayland display, or an X display that is there. A
# local X display (":N", ":N.S") is there while its socket is; a remote one counts as there.
display_available() {
    if [ -n "${QT_QPA_PLATFORM:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        return 0
    fi
    local display=${DISPLAY:-}
    [ -n "$display" ] || return 1
    if [[ $display =~ ^(unix)?:([0-9]+)(\.[0-9]+)?$ ]]; then
        [ -S "/tmp/.X11-unix/X${BASH_REMATCH[2]}" ]
        return
    fi
    return 0
}

# The picture the program reads at every run: the one shipped with the program, wherever in
# app/ it lives.
picture=$(find app -iname back.bmp -type f -print -quit 2>/dev/null || true)

if display_available; then
    program=$(find "$build_dir/app" -name msg3test -type f -perm -u+x -print -quit 2>/dev/null || true)
    if [ -z "$program" ]; then
        echo "start: the build made no msg3test under $build_dir/app" >&2
        exit 1
    fi
    program=$(realpath "$program")
    # The program's build puts back.bmp beside it; failing that, run it in a folder of its own
    # with the shipped picture copied in.
    run_dir=$(dirname "$program")
    if [ ! -f "$run_dir/back.bmp" ]; then
        run_dir="$build_dir/run"
        mkdir -p "$run_dir"
        if [ -n "$picture" ]; then
            cp "$picture" "$run_dir/back.bmp"
        else
            echo "start: no back.bmp found under app/; the program will report it at its first run" >&2
        fi
    fi
    cd "$run_dir"
    exec "$program"
fi

out_dir="$build_dir/sample-pictures"
rm -rf "$out_dir"
picture_args=()
if [ -n "$picture" ]; then
    picture_args=(--picture "$picture")
fi
# The program's start-up state: EFF_CHAR_KEYWAIT with the key-wait cursor shown (msgrender's
# default, which --no-cursor would turn off).
"$build_dir/tools/msgrender" --quiet --effect 4 "${picture_args[@]}" --out "$out_dir" \
    tools/samples/sample.txt
shopt -s nullglob
pictures=("$out_dir"/out-*.png)
echo "start: no display, so the sample message was played through msgrender instead:" \
    "${#pictures[@]} pictures in $(realpath "$out_dir"); to see the window, run this on a desktop" \
    "or as: xvfb-run -a bash scripts/start.sh"
