#!/usr/bin/env bash
# Installs what is missing, builds, and starts the test program msg3test in a folder holding
# the background picture back.bmp. Without a display the program says so and how to get one.
# Until the program has been built, plays the sample message of its start-up through msgrender
# instead and says where the pictures are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
scripts/build.sh
build_dir=${BUILD_DIR:-build}

# The picture the program reads at every run: the one shipped with the program, wherever in
# app/ it lives.
picture=$(find app -iname back.bmp -type f -print -quit 2>/dev/null || true)

program=$(find "$build_dir/app" -name msg3test -type f -perm -u+x -print -quit 2>/dev/null || true)
if [ -n "$program" ]; then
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

echo "start: the test program has not been built yet; playing its sample message through msgrender"
out_dir="$build_dir/sample-pictures"
rm -rf "$out_dir"
picture_args=()
if [ -n "$picture" ]; then
    picture_args=(--picture "$picture")
fi
# The program's start-up state: EFF_CHAR_KEYWAIT with the key-wait cursor shown.
"$build_dir/tools/msgrender" --effect 4 "${picture_args[@]}" --out "$out_dir" \
    tools/samples/sample.txt
echo "start: the pictures are in $root/$out_dir"
