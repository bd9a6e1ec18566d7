#!/usr/bin/env bash
# Proves the README's two commands on a really fresh machine: makes a minimal Debian 12 root
# with debootstrap (variant minbase) in build-fresh/ (or $FRESH_DIR), copies a clean clone of
# the current commit into it, and runs inside it, as root and without a display,
#     bash scripts/start.sh
#     bash scripts/test.sh
# exactly as the README writes them. Any non-zero exit fails the check, and so does a first
# command that leaves no pictures. The Debian mirror is the one this machine's apt already uses.
# Needs root (debootstrap, chroot, mount); installs debootstrap when it is missing.
# FRESH_KEEP=1 keeps the root afterwards; by default it is removed once the check has passed
# and kept, unmounted, for a look when it has failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

work=${FRESH_DIR:-$root/build-fresh}
target=$work/root
suite=bookworm
clone=/root/message-view

# The script's own output, kept apart from a command's log, where the exit trap would otherwise
# write when the check is interrupted during that command.
exec 3>&1 4>&2
say() { echo "fresh-check: $*"; }
fail() {
    echo "fresh-check: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mount)"
command -v git >/dev/null 2>&1 || fail "needs git to clone the current commit"

# The first Debian mirror for $suite in this machine's apt sources, in either format: one-line
# entries in sources.list and *.list, and deb822 stanzas in *.sources.
debian_mirror() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        # deb [options] URI SUITE COMPONENT...
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
            awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v suite="$suite" '
            function flush() {
                if (enabled && types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") {
                    split(uris, u, " ")
                    print u[1]
                    found = 1
                    exit
                }
                types = ""; suites = ""; uris = ""; enabled = 1
            }
            BEGIN { enabled = 1 }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                if (key == "types") types = value
                else if (key == "suites") suites = value
                else if (key == "uris") uris = value
                else if (key == "enabled" && tolower(value) == "no") enabled = 0
            }
            END { if (!found) flush() }
        ' "$file"
    done
}

mirror=$(debian_mirror)
mirror=${mirror%%$'\n'*}
[ -n "$mirror" ] || fail "no Debian $suite mirror in this machine's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/)"

if ! command -v debootstrap >/dev/null 2>&1; then
    say "installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

# Everything mounted below the root, deepest first.
mounts_below() {
    awk -v prefix="$target/" 'index($2 "/", prefix) == 1 { print $2 }' /proc/self/mounts | sort -r
}

unmount_all() {
    local point
    for point in $(mounts_below); do
        umount "$point" 2>/dev/null || umount -l "$point" || echo "fresh-check: could not unmount $point" >&2
    done
}

# Runs a long command in a session of its own and waits for it in the background, so that an
# interrupted check can end it, and everything it started, before unmounting.
inner=
run_apart() {
    setsid --wait "$@" </dev/null 3>&- 4>&- &
    inner=$!
    local status=0
    wait "$inner" || status=$?
    inner=
    return "$status"
}

passed=0
finish() {
    local status=$?
    exec 1>&3 2>&4
    # A command still running in the root (the check was interrupted) goes first, with all it
    # started: it runs in a process group of its own.
    if [ -n "$inner" ] && kill -0 "$inner" 2>/dev/null; then
        kill -TERM -- "-$inner" 2>/dev/null || kill -TERM "$inner" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$inner" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- "-$inner" 2>/dev/null || true
    fi
    unmount_all
    if [ -n "$(mounts_below)" ]; then
        echo "fresh-check: something is still mounted below $target; it is left as it is" >&2
    elif [ "$passed" -eq 1 ] && [ "${FRESH_KEEP:-0}" != 1 ]; then
        rm -rf --one-file-system "$target"
    elif [ -d "$target" ]; then
        echo "fresh-check: the root is kept in $target" >&2
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A root left by an earlier check goes, but never while anything of the host is mounted in it.
unmount_all
[ -z "$(mounts_below)" ] || fail "cannot unmount what an earlier check left below $target"
rm -rf --one-file-system "$target"
mkdir -p "$work"

start=$SECONDS
phase=$SECONDS
elapsed() { printf '%d min %02d s' $(((SECONDS - $1) / 60)) $(((SECONDS - $1) % 60)); }

say "debootstrap --variant=minbase $suite from this machine's Debian mirror"
if ! run_apart debootstrap --variant=minbase "$suite" "$target" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 30 "$work/debootstrap.log" >&2
    fail "debootstrap failed; its log is $work/debootstrap.log"
fi
say "fresh root made in $(elapsed "$phase")"

# Package installs inside the root must not start services on this machine.
printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
chmod 755 "$target/usr/sbin/policy-rc.d"

# A clean clone of the commit checked out here: what is committed, not the working tree.
head=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    say "uncommitted changes here are not part of the check; it runs $head"
fi
git clone --quiet --no-hardlinks "$root" "$target$clone"
git -C "$target$clone" checkout --quiet --detach "$head"

mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$target/dev/shm"
mount --bind /sys "$target/sys"
mount -o remount,bind,ro "$target/sys"

# A root login on the fresh machine: no display, no variables of this session.
in_root() {
    run_apart chroot "$target" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd $clone && $1"
}

# Each command's whole output goes to its log beside the root; what it ended with is shown.
for command in "bash scripts/start.sh" "bash scripts/test.sh"; do
    phase=$SECONDS
    name=${command##*/}
    log=$work/${name%.sh}.log
    say "running '$command' in the fresh root (its output: $log)"
    if ! in_root "$command" >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        fail "'$command' failed in the fresh root after $(elapsed "$phase")"
    fi
    grep -E '^start: |tests passed|tests failed' "$log" | sed 's/^/    /' || true
    say "'$command' passed in $(elapsed "$phase")"
    if [ "$command" = "bash scripts/start.sh" ]; then
        shopt -s nullglob
        pictures=("$target$clone"/build/sample-pictures/out-*.png)
        shopt -u nullglob
        [ "${#pictures[@]}" -gt 0 ] || fail "'$command' wrote no pictures of the sample message"
    fi
done

passed=1
say "both commands passed on a fresh Debian 12 root in $(elapsed "$start")"
