#!/usr/bin/env bash
# The demo run by 'make demo': a fresh machine directory with the fuller sample
# printer installed as a real installation leaves it (the VDLX driver, the
# model description VDLXPR1.VDL and its driver package, then the printer
# initialised as the spooler does), then in one screen what the driver does
# with it: the printer, what its installation gave it, what it can do, its
# device mode, and the graphics test page printed through the rendering
# module, drawn back from the job stream into a picture (PNG). The long
# listings are printed as commands to run.
# Usage: tools/demo.sh PATH/TO/vdlx   (VDLX_DEMO_MACHINE names the machine
# directory; by default demo-machine beside the tool's bin folder, in the build)
set -euo pipefail

vdlx="${1:?usage: $0 PATH/TO/vdlx}"
here="$(cd "$(dirname "$0")/.." && pwd)"
model="$here/fixtures/models/VDLXPR1.VDL"
package="$here/fixtures/install/VDLXPR1"
machine="${VDLX_DEMO_MACHINE:-$(dirname "$(dirname "$vdlx")")/demo-machine}"
printer="VDLX Office"
run() { "$vdlx" --machine "$machine" "$@"; }
say() { printf '== %s\n' "$*"; }

say "A fresh machine directory, the sample printer installed with its driver package"
rm -rf "$machine"
run machine init
run printer add "$printer" --model "$model" --package "$package"
run printer event "$printer" initialize

say "The printer and its driver, as the spooler holds them"
run printer show "$printer" | grep -E '^(printer|driver) |^  (driver path|config file|data file|dependent) '

say "What its installation gave it"
run preset list "$printer" | sed -n 's/^  \([0-9]*\)   \(.*[^ ]\)  *C:.*$/preset \1       \2/p'
run stamp list "$printer" | sed -n 's/^  \([0-9]*\) .*wdmWmCharName=\([^ ]*\( [^ =]*\)*\)  wdm.*$/stamp \1        \2/p'
run chapter list "$printer" | sed -n 's/^limits  *\(.*\)$/chapters       up to \1/p'

say "What it can do, as applications ask it (capability queries)"
names() { run caps list "$printer" "$1" | sed -n 's/^  \[[0-9]*\] name "\(.*\)"$/\1/p' | paste -sd, - | sed 's/,/, /g'; }
echo "paper sources  $(names DC_BINNAMES)"
echo "papers         $(names DC_PAPERNAMES)"
echo "resolutions    $(run caps list "$printer" DC_ENUMRESOLUTIONS | sed -n 's/^  \[[0-9]*\] x \([0-9]*\)  y \([0-9]*\)$/\1x\2 dpi/p' | paste -sd, - | sed 's/,/, /g')"
echo "copies         1 to $(run caps list "$printer" MAX_COPIES | awk '$1 == "MAX_COPIES" {print $2}')"

say "Its device mode: the model's defaults an application starts from"
run devmode show "$printer" |
    grep -E '^device mode|^  dm(PaperSize|Orientation|Copies|DefaultSource|PrintQuality|Color|Duplex|MediaType) '

say "The graphics test page through the rendering module (Corvel), and the page the printer gets"
run print job "$printer" --test-page --doc Demo --out "$machine/demo.vdlx" | grep -E '^(document|job stream|job:) '
"$vdlx" stream dump "$machine/demo.vdlx" | head -n 1
"$vdlx" stream render "$machine/demo.vdlx" --dpi 75 --out "$machine/demo-page"

say "More: the long listings are a command away"
rel() {  # a path under the current folder relative to it, another as it is
    local full
    full="$(realpath -m "$1")"
    case "$full" in "$PWD"/*) echo "${full#"$PWD"/}" ;; *) echo "$full" ;; esac
}
v="$(rel "$vdlx")"
m="$v --machine $(rel "$machine")"
more() { printf '%-32s %s\n' "$1" "$2"; }
more "the presets and their files" "$m preset list \"$printer\""
more "the custom paper sizes" "$m customsize list \"$printer\""
more "every capability answer" "$m caps list \"$printer\""
more "the whole device mode" "$m devmode show \"$printer\""
more "where a context finds its files" "$m printer paths \"$printer\""
more "Vimbar's application interface" "$m api status \"$printer\""
more "every printer-option command" "$m pjl options \"$printer\""
more "the whole job stream" "$v stream dump $(rel "$machine")/demo.vdlx --records"
more "a picture printed" "$m print job \"$printer\" --image FILE.png --fit --out photo.vdlx"
more "the model as the driver compiles" "$v model check $(rel "$model")"
more "every command" "$v --help"
