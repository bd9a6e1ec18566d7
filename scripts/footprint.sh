#!/usr/bin/env bash
# What a game pays for the player: installs the shared libraries of this tree (or of the tree
# given as the first argument, to compare another version in the same run) into a temporary
# prefix, builds bench/footprint against it, and reports
#   - the bytes of the libraries the game loads beyond the C and C++ runtime (and the same
#     without ICU's data), from ldd;
#   - resident memory at main() and after the first start(), against the same program without
#     the library, and the time of the first start() and of the whole run: the median and the
#     range over RUNS fresh processes (default 15); and the same again for a game that warms
#     the fonts on its loading screen first (msgview::prepareFonts), with the time of that call.
# BUILD_JOBS sets how many compile at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tree=${1:-$root}
runs=${RUNS:-15}
# FOOTPRINT_DIR keeps the builds there, so that a second call (scripts/bench.sh's second round)
# only runs the processes again; FOOTPRINT_RAW names a file to which every process's line is
# added, after the variant's name.
if [ -n "${FOOTPRINT_DIR:-}" ]; then
    # Absolute, since the game's build is told where the library was installed.
    mkdir -p "$FOOTPRINT_DIR"
    work=$(cd "$FOOTPRINT_DIR" && pwd)
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/footprint.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi

quiet() { "$@" >"$work/log" 2>&1 || { tail -n 30 "$work/log"; exit 1; }; }
quiet cmake -S "$tree" -B "$work/library" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=ON -DMSG_TESTS=OFF -DMSG_PROGRAMS=OFF -DMSG_BENCH=OFF \
    -DMSG_EXAMPLES=OFF -DMSG_WERROR=OFF
quiet cmake --build "$work/library" --parallel "${BUILD_JOBS:-$(nproc)}"
quiet cmake --install "$work/library" --prefix "$work/prefix"
quiet cmake -S "$root/bench/footprint" -B "$work/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_INSTALL_RPATH="$work/prefix/lib" \
    -DCMAKE_BUILD_RPATH="$work/prefix/lib"
quiet cmake --build "$work/game"

# The libraries beyond libc, libm, libgcc, libstdc++, the loader and the vDSO.
ldd "$work/game/game_with_player" | awk '/=> \// { print $3 }' |
    grep -Ev '/(libc|libm|libgcc_s|libstdc\+\+|ld-linux[^/]*)\.so' >"$work/libs" || true
total=0 icu=0 count=0
while read -r lib; do
    size=$(stat -L -c %s "$lib")
    total=$((total + size))
    count=$((count + 1))
    case "$lib" in *libicu*) icu=$((icu + size)) ;; esac
done <"$work/libs"
echo "footprint: $count libraries beyond the C and C++ runtime, $((total / 1024)) KiB" \
    "($(((total - icu) / 1024)) KiB without ICU)"
if grep -q libQt "$work/libs"; then echo "footprint: Qt libraries: $(grep -c libQt "$work/libs")"; fi

# median_range VALUES...: "median (min–max)".
median_range() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s (%s–%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
# The game without the library, with it, and with it warming the fonts on a loading screen
# (msgview::prepareFonts) before its first start.
for variant in game_without_player game_with_player "game_with_player --prepare"; do
    declare -a main=() after=() prepare=() first=() frame=() whole=()
    for _ in $(seq "$runs"); do
        # shellcheck disable=SC2086 # the variant is a program and its argument
        line=$(env -i PATH="$PATH" HOME="$HOME" "$work/game/"$variant)
        if [ -n "${FOOTPRINT_RAW:-}" ]; then echo "variant=${variant// /} $line" >>"$FOOTPRINT_RAW"; fi
        eval "$(sed 's/\([a-z_]*\)=/local_\1=/g' <<<"$line")"
        main+=("$local_rss_main_kib") after+=("$local_rss_after_start_kib")
        prepare+=("$local_prepare_ms") first+=("$local_first_start_ms")
        frame+=("$local_first_frame_ms") whole+=("$local_run_ms")
    done
    summary="footprint: $variant: RSS at main $(median_range "${main[@]}") KiB,"
    summary+=" after the first start $(median_range "${after[@]}") KiB,"
    case $variant in *--prepare) summary+=" prepareFonts $(median_range "${prepare[@]}") ms," ;; esac
    summary+=" first start $(median_range "${first[@]}") ms,"
    summary+=" first frame $(median_range "${frame[@]}") ms,"
    summary+=" whole run $(median_range "${whole[@]}") ms"
    echo "$summary"
    unset main after prepare first frame whole
done
