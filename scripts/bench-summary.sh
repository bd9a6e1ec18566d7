#!/usr/bin/env bash
# The Markdown summary of a run of scripts/bench.sh: every figure of every round taken together,
# as the median and the range (lowest–highest) of all runs, each subject beside the floor its
# program compares it with. Called by bench.sh; by hand:
#   scripts/bench-summary.sh build-release/bench ROUNDS [MINUTES]
# BENCH_COMMIT names the commit measured, BENCH_LOAD the load average at the run's end (by
# default the commit checked out and the load average of now).
set -euo pipefail
results=$1
rounds=$2
minutes=${3:-}
cd "$(dirname "$0")/.."

rounds_dirs=()
for r in $(seq "$rounds"); do rounds_dirs+=("$results/round$r"); done

# The median and the range of the numbers on standard input: "m (lo–hi)", with four significant
# digits, or more where four would show a range of one number; one number when all are equal.
spread() {
    sort -g | awk '
        function fmt(x, p) { return (x >= 10000 || x <= -10000) ? sprintf("%.0f", x) : sprintf("%." p "g", x) }
        { v[NR] = $1 }
        END {
            if (NR == 0) exit
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            for (p = 4; p < 7 && v[1] != v[NR] && fmt(v[1], p) == fmt(v[NR], p); ++p) {}
            if (v[1] == v[NR]) printf "%s", fmt(m, 4)
            else printf "%s (%s–%s)", fmt(m, p), fmt(v[1], p), fmt(v[NR], p)
        }'
}

# The runs of one Google Benchmark output (OUT.json in every round) as lines of
# "round<TAB>name<TAB>unit<TAB>real_time<TAB>counter=value..." without the aggregates. The JSON
# has one key a line, which is all that is read of it.
rows() {
    local out=$1 r=0
    for d in "${rounds_dirs[@]}"; do
        r=$((r + 1))
        [ -f "$d/$out.json" ] || continue
        awk -v round="$r" '
            function value(line) {
                sub(/^[^:]*: */, "", line)
                sub(/,$/, "", line)
                gsub(/"/, "", line)
                return line
            }
            /"benchmarks": \[/ { inside = 1; next }
            !inside { next }
            /^ *\{/ { name = ""; type = ""; unit = ""; time = ""; error = ""; counters = ""; next }
            /^ *\}/ {
                if (type == "iteration" && error != "true" && name != "")
                    print round "\t" name "\t" unit "\t" time counters
                name = ""
                next
            }
            /^ *"name":/ { name = value($0); next }
            /^ *"run_type":/ { type = value($0); next }
            /^ *"time_unit":/ { unit = value($0); next }
            /^ *"real_time":/ { time = value($0) + 0; next }
            /^ *"error_occurred":/ { error = value($0); next }
            # What every run has besides its counters.
            /^ *"(family_index|per_family_instance_index|run_name|repetitions|repetition_index|threads|iterations|cpu_time|aggregate_name|aggregate_unit|error_message|label|bytes_per_second|items_per_second)":/ { next }
            /^ *"[^"]*": *[-0-9.eE+]+,?$/ {
                key = $0
                sub(/^ *"/, "", key)
                sub(/".*/, "", key)
                counters = counters "\t" key "=" (value($0) + 0)
            }' "$d/$out.json"
    done
}

# The comparisons a program prints after its table, from every round's OUT.txt, as lines of
# "round subject floor ratio low high".
comparisons() {
    local out=$1 r=0
    for d in "${rounds_dirs[@]}"; do
        r=$((r + 1))
        [ -f "$d/$out.txt" ] || continue
        awk -v round="$r" '
            / \/ .* = .*runs\)$/ {
                gsub(/[(),]/, " ")
                print round, $1, $3, $5, $6, $8
            }' "$d/$out.txt"
    done
}

# gbench OUT TITLE: one program's figures, then its comparisons.
gbench() {
    local out=$1 title=$2
    local data
    data=$(rows "$out")
    [ -n "$data" ] || return 0
    echo
    echo "### $title"
    echo
    echo "| benchmark | time per iteration | runs | counters |"
    echo "|---|---|---|---|"
    local names
    names=$(cut -f2 <<<"$data" | sort -u)
    while IFS= read -r name; do
        local mine unit times count counters=""
        mine=$(awk -F'\t' -v n="$name" '$2 == n' <<<"$data")
        unit=$(head -n 1 <<<"$mine" | cut -f3)
        times=$(cut -f4 <<<"$mine" | spread)
        count=$(wc -l <<<"$mine")
        for counter in $(cut -f5- <<<"$mine" | tr '\t' '\n' | sed -n 's/=.*//p' | awk '!seen[$0]++'); do
            counters+="${counters:+; }$counter $(tr '\t' '\n' <<<"$mine" | sed -n "s/^$counter=//p" | spread)"
        done
        echo "| \`$name\` | $times $unit | $count | $counters |"
    done <<<"$names"
    local compared
    compared=$(comparisons "$out")
    [ -n "$compared" ] || return 0
    echo
    echo "| subject | floor | subject / floor, each round: median of its runs (lowest–highest paired run) | all rounds |"
    echo "|---|---|---|---|"
    awk '{ print $2 "\t" $3 }' <<<"$compared" | awk '!seen[$0]++' | while IFS=$'\t' read -r subject floor; do
        local per all
        per=$(awk -v s="$subject" -v f="$floor" '$2 == s && $3 == f {
                printf "%s%s: %s (%s–%s)", sep, "round " $1, $4, $5, $6; sep = "; " }' <<<"$compared")
        all=$(awk -v s="$subject" -v f="$floor" '$2 == s && $3 == f {
                lo = lo == "" || $5 < lo ? $5 : lo; hi = hi == "" || $6 > hi ? $6 : hi }
                END { printf "%s–%s", lo, hi }' <<<"$compared")
        echo "| \`$subject\` | \`$floor\` | $per | $all |"
    done
}

cold() {
    local data
    data=$(cat "${rounds_dirs[@]/%//layout_cold_bench.txt}" 2>/dev/null || true)
    [ -n "$data" ] || return 0
    echo
    echo "### layout_cold_bench: the first layout of a page in a fresh process"
    echo
    echo "| case | ms | processes |"
    echo "|---|---|---|"
    for c in engine/page/keywait engine/page/charkeywait qtextlayout/page; do
        local values
        values=$(awk -v c="layout/cold/$c" '$1 == c { print $2 }' <<<"$data")
        echo "| \`$c\` | $(spread <<<"$values") | $(wc -l <<<"$values") |"
    done
    echo
    echo "Each engine process against the \`QTextLayout\` process of the same round and run (the floor):"
    echo
    for c in engine/page/keywait engine/page/charkeywait; do
        echo "- \`$c\` / \`qtextlayout/page\`: $(paste \
            <(awk -v c="layout/cold/$c" '$1 == c { print $2 }' <<<"$data") \
            <(awk '$1 == "layout/cold/qtextlayout/page" { print $2 }' <<<"$data") |
            awk '{ print $1 / $2 }' | spread)"
    done
}

footprint() {
    local raw
    raw=$(cat "${rounds_dirs[@]/%//footprint.raw}" 2>/dev/null || true)
    [ -n "$raw" ] || return 0
    echo
    echo "### footprint: what a game pays for the player (scripts/footprint.sh)"
    echo
    grep -h '^footprint: [0-9]* libraries' "${rounds_dirs[@]/%//footprint.txt}" | head -n 1 |
        sed 's/^footprint: /Libraries a game loads: /'
    echo
    echo "| game | RSS at main, KiB | RSS after the first start, KiB | prepareFonts, ms | first start, ms | first frame, ms | whole run, ms | processes |"
    echo "|---|---|---|---|---|---|---|---|"
    for variant in game_without_player game_with_player game_with_player--prepare; do
        local mine
        mine=$(awk -v v="variant=$variant" '$1 == v' <<<"$raw")
        [ -n "$mine" ] || continue
        field() { tr ' ' '\n' <<<"$mine" | sed -n "s/^$1=//p" | spread; }
        local name=$variant
        case $variant in
        game_without_player) name="without the library (the floor)" ;;
        game_with_player) name="with the player" ;;
        game_with_player--prepare) name="with the player, fonts warmed on a loading screen" ;;
        esac
        local prepare="—"
        [ "$variant" = game_with_player--prepare ] && prepare=$(field prepare_ms)
        local start="—" frame="—"
        if [ "$variant" != game_without_player ]; then
            start=$(field first_start_ms)
            frame=$(field first_frame_ms)
        fi
        echo "| $name | $(field rss_main_kib) | $(field rss_after_start_kib) | $prepare | $start | $frame | $(field run_ms) | $(wc -l <<<"$mine") |"
    done
}

# Each case's console line and its process's peak resident size, round by round: the heap of
# the playing cases repeats to the kilobyte, so the rounds side by side are its spread.
large() {
    local any=no r
    for r in "${rounds_dirs[@]}"; do [ -s "$r/large_message_bench.txt" ] && any=yes; done
    [ "$any" = yes ] || return 0
    echo
    echo "### large_message_bench: a long message in the player, one process a case"
    for r in "${rounds_dirs[@]}"; do
        [ -s "$r/large_message_bench.txt" ] || continue
        echo
        echo "$(basename "$r"):"
        echo
        echo '```'
        cat "$r/large_message_bench.txt"
        echo '```'
    done
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
commit=${BENCH_COMMIT:-$(git rev-parse --short HEAD 2>/dev/null || echo "?")}
echo
echo "## The figures of the last run"
echo
echo "Generated by \`scripts/bench.sh\` on $(date -u +%Y-%m-%d), commit $commit:" \
    "$(nproc) × $cpu, load average ${BENCH_LOAD:-$(cut -d' ' -f1-3 /proc/loadavg)} at the end;" \
    "$rounds round$([ "$rounds" = 1 ] || echo s)${minutes:+ in about $minutes min}, Release. Each figure is the median of every" \
    "run of all rounds, with the lowest and highest run; a ratio's range pairs each subject run" \
    "with the floor run beside it. A machine shared with other work widens the ranges: compare" \
    "medians, and only figures of one run with each other."
gbench layout_bench "layout_bench: BuildList + FreeList, caches warm"
cold
gbench playback_bench "playback_bench: Execute, EFF_CHAR_KEYWAIT, offscreen"
gbench playback_bench_xvfb "playback_bench on an X server (Xvfb)"
gbench scroll_bench "scroll_bench: one NODE_SCROLL"
gbench typography_bench "typography_bench: what the typography options cost"
gbench player_bench "player_bench: a frame of the player"
gbench wait_cpu_bench "wait_cpu_bench: processor time while waiting, lateness of waits"
gbench sample_bench "sample_bench: the sample at the default speed"
gbench sample_bench_busy "sample_bench beside a busy loop on the same processor"
gbench memory_bench "memory_bench: peak heap of a 10 MB message"
large
footprint
echo
