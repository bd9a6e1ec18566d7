#!/usr/bin/env bash
# A scripted session of the real test program, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, or $ASAN_BUILD_DIR), on a virtual X display with a
# window manager, driven by xdotool the way a person would: start it, run the sample while the
# mouse button is held on the image, answer the key waits with presses, wait for the end, start
# another run and close the window during it. Passes when the program exits with 0 and prints
# no sanitizer or leak report.
# What the image shows is read from the virtual display's framebuffer, which Xvfb keeps as a
# file: text being drawn changes it all the time, a key wait only blinks its cursor between two
# pictures, and a finished run leaves it still.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${ASAN_BUILD_DIR:-build-asan}
scripts/install-deps.sh
BUILD_DIR=$build_dir BUILD_TARGETS=msg3test scripts/build.sh -DMSG_SANITIZE=ON -DMSG_BENCH=OFF
program=$(find "$build_dir/app" -name msg3test -type f -perm -u+x -print -quit)
[ -n "$program" ] || {
    echo "session: the build made no msg3test under $build_dir/app" >&2
    exit 1
}
program=$(realpath "$program")

session=$(realpath -m "$build_dir/session")
rm -rf "$session"
mkdir -p "$session/runtime"
chmod 700 "$session/runtime"
# The program reads back.bmp from the folder it is started in.
cp app/back.bmp "$session/"
log=$session/msg3test.log

say() { echo "session: $*"; }

xvfb_pid=
wm_pid=
program_pid=
finish() {
    local status=$?
    local pid
    for pid in "$program_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "session: $*" >&2
    if [ -s "$log" ]; then
        echo "session: the program's output:" >&2
        tail -n 80 "$log" >&2
    fi
    exit 1
}

# The window's size and the places in it, from the form (app/msg3main.ui).
form_width=456
form_height=394
image_left=24
image_top=16
image_width=409
image_height=217
run_button_x=28
run_button_y=260
image_x=$((image_left + image_width / 2))
image_y=$((image_top + image_height / 2))

# A display of our own: Xvfb picks a free number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$session" -nolisten tcp \
    3>"$session/display" >"$session/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$session/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(tail -n 5 "$session/xvfb.log")"
    sleep 0.1
done
[ -s "$session/display" ] || fail "Xvfb named no display within 10 s"
DISPLAY=:$(head -n 1 "$session/display")
export DISPLAY
export XDG_RUNTIME_DIR=$session/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A window manager, which turns a close request into the message a close box sends.
openbox --sm-disable >"$session/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

source sanitizers/options.sh
(cd "$session" && exec "$program") >"$log" 2>&1 &
program_pid=$!
say "started $program on $DISPLAY"

window=
for _ in $(seq 360); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window appeared"
    window=$(xdotool search --onlyvisible --name '^Message View Test Program$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "the program's window did not appear within 180 s"
# The window manager places the window once it is shown; wait until it stays where it is.
geometry=
for _ in $(seq 60); do
    sleep 0.5
    previous=$geometry
    geometry=$(xdotool getwindowgeometry --shell "$window")
    [ "$geometry" = "$previous" ] && break
done
eval "$geometry"
if [ "$WIDTH" -ne "$form_width" ] || [ "$HEIGHT" -ne "$form_height" ]; then
    fail "the window is ${WIDTH}x${HEIGHT}, not ${form_width}x${form_height}"
fi
screen_image_y=$((Y + image_top))

# The framebuffer file: an XWD header (its numbers big-endian), a colour map, then the pixels.
framebuffer=$session/Xvfb_screen0
header_number() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j "$(($1 * 4))" -N4 "$framebuffer")
    echo $(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))
}
pixels_at=$(($(header_number 0) + $(header_number 19) * 12))
bytes_per_line=$(header_number 12)

# A checksum of the screen's rows that the image control covers, read at one go so that it is
# rarely torn by a picture being drawn. Beside the image those rows hold only the window's frame
# and the screen's background, which stay as they are.
image_sum() {
    dd if="$framebuffer" iflag=skip_bytes,count_bytes status=none \
        skip=$((pixels_at + screen_image_y * bytes_per_line)) \
        count=$((image_height * bytes_per_line)) | cksum
}

# Watches the image for at least $1 seconds and eight looks, at uneven intervals so as not to
# keep step with the cursor's blinking, and says what it did: still (one picture), blinking (two
# pictures, a key wait with its cursor) or moving (text being drawn).
watch_image() {
    local until=$((SECONDS + $1)) looks=0
    local -A seen=()
    while [ "$looks" -lt 8 ] || [ "$SECONDS" -lt "$until" ]; do
        seen["$(image_sum)"]=1
        looks=$((looks + 1))
        sleep "$(printf '0.%02d' $((RANDOM % 20 + 5)))"
    done
    case ${#seen[@]} in
    1) echo still ;;
    2) echo blinking ;;
    *) echo moving ;;
    esac
}

# Waits up to $2 seconds for the image to do $1 (as watch_image says it).
await() {
    local want=$1 deadline=$((SECONDS + $2)) got
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for the image to be $want"
        got=$(watch_image "${3:-2}")
        [ "$got" = "$want" ] && return 0
    done
    fail "the image was not $want within $2 s (it was $got)"
}

on_window() { xdotool mousemove --window "$window" "$1" "$2"; }

# Waits up to $1 seconds for the image to be other than it was when $2 was its checksum (taken
# with the pointer where it is now, since the pointer is drawn on the screen too).
await_change() {
    local deadline=$((SECONDS + $1))
    while [ "$(image_sum)" = "$2" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the image did not change within $1 s of clicking the run button"
        sleep 0.1
    done
}

# First run: the sample, in the start-up state, with the button held on the image once the run
# has loaded the picture; the text hurries to the first key wait and its cursor blinks there,
# as holding does not answer it.
on_window "$run_button_x" "$run_button_y"
blank=$(image_sum)
xdotool click 1
await_change 60 "$blank"
on_window "$image_x" "$image_y"
xdotool mousedown 1
say "running the sample with the mouse button held on the image"
await blinking 120
sleep 1
xdotool mouseup 1
say "at the first key wait; answering it with a press"
xdotool click 1
await blinking 180
say "at the second key wait; answering it with a press"
xdotool click 1
await still 180 3
say "the sample was played to its end"

# Second run, closed in the middle: the window asks the run to end and goes once it has.
on_window "$run_button_x" "$run_button_y"
finished=$(image_sum)
xdotool click 1
await_change 60 "$finished"
say "closing the window during the second run"
wmctrl -i -c "$window"

status=0
for _ in $(seq 600); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program was still running 60 s after its window was closed"
fi
wait "$program_pid" || status=$?
program_pid=
if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: ' "$log"; then
    fail "the sanitizers reported a problem"
fi
[ "$status" -eq 0 ] || fail "the program exited with $status"
say "passed: the sanitized program ran the sample, answered both key waits, closed during a run and exited with 0, no sanitizer report"
