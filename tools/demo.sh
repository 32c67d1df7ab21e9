#!/usr/bin/env bash
# The demo run by 'make demo': builds the host tool (with the three modules,
# the stand-in and the sample printer's libraries) and creates a fresh machine
# directory with the fuller sample printer installed as a real installation
# leaves it (the VDLX driver, the model description VDLXPR1.VDL and its driver
# package, then the printer initialised as the spooler does); then shows in one
# screen what the driver does with it: the printer, what its installation gave
# it, what it can do, its device mode, and the graphics test page printed
# through the rendering module, drawn back from the job stream into a picture
# (PNG). The long listings are printed as commands to run.
# Usage: tools/demo.sh --build BUILD_DIR [--jobs N]
#            configures BUILD_DIR when it has no cache, builds the vdlx target
#            with N compiler jobs (default: the number of processors), the
#            compiler's output going to BUILD_DIR/demo-build.log, then runs
#            the demo with BUILD_DIR/bin/vdlx
#        tools/demo.sh PATH/TO/vdlx
#            runs the demo with a built tool
# VDLX_DEMO_MACHINE names the machine directory, which the demo empties first;
# by default demo-machine beside the tool's bin folder, in the build.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
say() { printf '== %s\n' "$*"; }

# Builds the vdlx target, its compiler lines in the log; on the terminal one
# line of progress, or on failure the log's last lines.
build() {
    local dir="$1" jobs="$2" log="$1/demo-build.log" start=$SECONDS
    mkdir -p "$dir"
    : >"$log"
    say "Building the host tool and the modules ($jobs jobs; the compiler's output in $log)"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        echo "configuring $dir" >>"$log"
        if ! cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1; then
            tail -n 20 "$log"
            echo "demo: configuring the build failed; the whole output is in $log" >&2
            return 1
        fi
    fi
    # The build's progress as the generator reports it ("[ 42%]" of make,
    # "[12/345]" of ninja), shown in steps of ten.
    set +e
    cmake --build "$dir" -j "$jobs" --target vdlx 2>&1 | tee -a "$log" | awk '
        BEGIN { shown = 0; printf "progress" }
        match($0, /^\[ *[0-9]+%\]/) { p = substr($0, RSTART + 1, RLENGTH - 3) + 0 }
        match($0, /^\[[0-9]+\/[0-9]+\]/) { split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(n[1] * 100 / n[2]) }
        int(p / 10) * 10 > shown { shown = int(p / 10) * 10; printf " %d%%", shown; fflush() }
        END { printf "\n" }'
    local rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ]; then
        tail -n 20 "$log"
        echo "demo: the build failed; the whole output is in $log" >&2
        return 1
    fi
    echo "vdlx built in $((SECONDS - start)) s"
}

if [ "${1:-}" = "--build" ]; then
    dir="${2:?usage: $0 --build BUILD_DIR [--jobs N]}"
    jobs="$(nproc)"
    [ "${3:-}" = "--jobs" ] && jobs="${4:?usage: $0 --build BUILD_DIR [--jobs N]}"
    case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac
    build "$dir" "$jobs"
    vdlx="$dir/bin/vdlx"
else
    vdlx="${1:?usage: $0 --build BUILD_DIR [--jobs N] | $0 PATH/TO/vdlx}"
fi

model="$here/fixtures/models/VDLXPR1.VDL"
package="$here/fixtures/install/VDLXPR1"
machine="${VDLX_DEMO_MACHINE:-$(dirname "$(dirname "$vdlx")")/demo-machine}"
printer="VDLX Office"
run() { "$vdlx" --machine "$machine" "$@"; }
# Lines joined with ", "; with --quoted each in quotes (a name may hold a comma).
joined() {
    awk -v q="$([ "${1:-}" = --quoted ] && echo '"')" \
        'NR > 1 { printf ", " } { printf "%s%s%s", q, $0, q } END { printf "\n" }'
}

say "A fresh machine directory, the sample printer installed with its driver package"
rm -rf "$machine"
run machine init
run printer add "$printer" --model "$model" --package "$package"
run printer event "$printer" initialize

say "The printer and its driver, as the spooler holds them"
shown="$(run printer show "$printer")"
grep -E '^(printer|driver) |^  (driver path|config file|data file) ' <<<"$shown"
echo "  dependents   $(sed -n 's/^  dependent .*\\\(.*\)$/\1/p' <<<"$shown" | joined)"

say "What its installation gave it"
echo "presets        $(run preset list "$printer" | sed -n 's/^  [0-9]*   \(.*[^ ]\)  *C:.*$/\1/p' | joined --quoted)"
echo "stamps         $(run stamp list "$printer" | sed -n 's/^  [0-9]* .*wdmWmCharName=\([^ ]*\( [^ =]*\)*\)  wdm.*$/\1/p' | joined --quoted)"
run chapter list "$printer" | sed -n 's/^limits  *\(.*\)$/chapters       up to \1/p'

say "What it can do, as applications ask it (capability queries)"
names() { run caps list "$printer" "$1" | sed -n 's/^  \[[0-9]*\] name "\(.*\)"$/\1/p' | joined; }
echo "paper sources  $(names DC_BINNAMES)"
echo "papers         $(names DC_PAPERNAMES)"
echo "resolutions    $(run caps list "$printer" DC_ENUMRESOLUTIONS | sed -n 's/^  \[[0-9]*\] x \([0-9]*\)  y \([0-9]*\)$/\1x\2 dpi/p' | joined)"
echo "copies         1 to $(run caps list "$printer" MAX_COPIES | awk '$1 == "MAX_COPIES" {print $2}')"

say "Its device mode: the model's defaults an application starts from"
run devmode show "$printer" |
    awk '$1 ~ /^dm(PaperSize|Orientation|Copies|DefaultSource|PrintQuality|Color|Duplex|MediaType)$/ {
             name = $1; $1 = ""; field = sprintf("%-15s%s", name, $0)
             if (++n % 2) printf "  %-48s", field; else printf "%s\n", field
         }
         END { if (n % 2) printf "\n" }'

say "The graphics test page through the rendering module (Corvel), and the page the printer gets"
run print job "$printer" --test-page --doc Demo --out "$machine/demo.vdlx" | grep -E '^(document|job stream|job:) '
"$vdlx" stream dump "$machine/demo.vdlx" | head -n 1
"$vdlx" stream render "$machine/demo.vdlx" --dpi 75 --out "$machine/demo-page"

# A path as the closing commands name it, so that each works from any folder
# (the README's reader runs them from a scratch folder): one in the checkout
# as "$VDLX_SRC/..." when VDLX_SRC names the checkout, else the whole path.
named() {
    local full
    full="$(realpath -m "$1")"
    if [ -n "${VDLX_SRC:-}" ] && [ "$(realpath -m "$VDLX_SRC")" = "$here" ]; then
        # shellcheck disable=SC2016  # the reader's shell expands $VDLX_SRC
        case "$full" in "$here"/*) printf '"$VDLX_SRC/%s"\n' "${full#"$here"/}"; return ;; esac
    fi
    printf '%q\n' "$full"
}
say "More: the long listings are a command away (each works from any folder)"
v="$(named "$vdlx")"
m="$v --machine $(named "$machine")"
more() { printf '%-32s %s\n' "$1" "$2"; }
more "the presets and their files" "$m preset list \"$printer\""
more "every capability answer" "$m caps list \"$printer\""
more "the whole device mode" "$m devmode show \"$printer\""
more "Vimbar's application interface" "$m api status \"$printer\""
more "every printer-option command" "$m pjl options \"$printer\""
more "the whole job stream" "$v stream dump $(named "$machine/demo.vdlx") --records"
more "a picture printed" "$m print job \"$printer\" --image $(named "$machine/demo-page-1.png") --fit --out $(named "$machine/picture.vdlx")"
more "every command" "$v --help"
