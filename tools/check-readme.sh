#!/usr/bin/env bash
# Runs the command blocks of README.md (its ```sh blocks) in order, in one
# shell, in an empty scratch folder, as a reader pastes them: VDLX_SRC names
# this checkout and no VDLX_MACHINE is set beforehand; then the closing
# commands the demo prints, each in that folder. Each command is shown
# before it runs; the first that fails stops the run, named with its block
# and line. Afterwards the checkout must hold nothing new or changed that
# was not so before (git status), since the commands write only into the
# scratch folder and its machine directory.
# Usage: tools/check-readme.sh [--keep]   (--keep leaves the scratch folder)
# The README's make commands build with JOBS jobs (default 4 here).
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
[ "${1:-}" = "--keep" ] && keep=1

scratch="$(mktemp -d "${TMPDIR:-/tmp}/vdlx-readme.XXXXXX")"
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    if [ "$keep" = 1 ]; then echo "scratch folder kept: $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

# The README's sh blocks as one script: each command line is echoed with its
# place, then run; a line ending in a backslash continues on the next.
awk '
    /^```sh[[:space:]]*$/ { inblock = 1; block++; line = 0; next }
    /^```/ && inblock      { inblock = 0; next }
    inblock {
        line++
        if (cont == "") { start = line; shown = $0 } else { shown = shown "\n" $0 }
        cont = cont $0 "\n"
        if ($0 ~ /\\$/) next
        gsub(/\047/, "\047\\\047\047", shown)
        printf "printf \047%%s\\n\047 \047== block %d, line %d: %s\047\n", block, start, shown
        printf "here=\"block %d, line %d\"\n", block, start
        printf "%s", cont
        cont = ""
    }
    END { if (block == 0) { print "echo \"README.md has no sh block\" >&2; exit 1" } }
' "$src/README.md" >"$scratch/readme.sh"

before="$(git -C "$src" status --porcelain --untracked-files=all)"

mkdir "$scratch/run"
status=0
(
    cd "$scratch/run"
    unset VDLX_MACHINE
    export VDLX_SRC="$src" TMPDIR="$scratch" JOBS="${JOBS:-4}"
    # errexit with the failing command's place; -E carries the trap into functions.
    bash -E -o pipefail -c 'trap '\''echo "check-readme: the command at $here failed (exit $?)" >&2; exit 1'\'' ERR
        . "$1"' readme "$scratch/readme.sh"
) | tee "$scratch/readme.out" || status=$?

# The closing commands of the demo the README runs ("More:", each a
# description in 32 columns and the command): each must work in the scratch
# folder a reader is in, their long listings not shown.
if [ "$status" -eq 0 ]; then
    awk '/^== More:/ { more = 1; next }
         more && substr($0, 33, 1) == " " && substr($0, 34, 1) != " " { print substr($0, 34); next }
         { more = 0 }' "$scratch/readme.out" >"$scratch/more.sh"
    if [ ! -s "$scratch/more.sh" ]; then
        echo "check-readme: the demo printed no closing commands" >&2
        status=1
    fi
    while IFS= read -r command; do
        echo "== the demo's closing command: $command"
        if ! (cd "$scratch/run" && VDLX_SRC="$src" TMPDIR="$scratch" bash -c "$command" >/dev/null); then
            echo "check-readme: the demo's closing command failed: $command" >&2
            status=1
        fi
    done <"$scratch/more.sh"
fi

after="$(git -C "$src" status --porcelain --untracked-files=all)"
if [ "$before" != "$after" ]; then
    echo "check-readme: the commands changed the checkout:" >&2
    diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") >&2 || true
    status=1
fi
if [ "$status" -eq 0 ]; then
    echo "check-readme: every command of README.md's $(grep -c '^```sh' "$src/README.md") sh blocks succeeded"
fi
exit "$status"
