#!/usr/bin/env bash
# The demo run by 'make demo': a fresh machine directory, the sample printer
# installed with the VDLX driver and the sample model description, then the
# printer, its driver and its data shown. Usage: tools/demo.sh PATH/TO/vdlx
set -euo pipefail

vdlx="${1:?usage: $0 PATH/TO/vdlx}"
here="$(cd "$(dirname "$0")/.." && pwd)"
model="$here/fixtures/models/VDLXOF1.VDL"
machine="${VDLX_DEMO_MACHINE:-$here/demo-machine}"
printer="VDLX Office"

say() { printf '\n== %s\n' "$*"; }

say "Creating a fresh machine directory in $machine"
rm -rf "$machine"
"$vdlx" --machine "$machine" machine init

say "Adding the sample printer \"$printer\" with the model description $(basename "$model")"
"$vdlx" --machine "$machine" printer add "$printer" --model "$model"

say "The printers of the machine"
"$vdlx" --machine "$machine" printer list

say "The printer, its driver and the driver's files"
"$vdlx" --machine "$machine" printer show "$printer"

say "The printer's data values (the driver writes them when it first initialises the printer)"
"$vdlx" --machine "$machine" printer data "$printer"

say "Where a context of the printer finds its files"
"$vdlx" --machine "$machine" printer paths "$printer"

say "The model description as the driver compiles it (first lines)"
"$vdlx" model check "$model" | sed -n 1,12p

say "One of the driver's ~2000 numbered settings: the paper size of the device mode"
"$vdlx" setting show dmPaperSize | sed -n 1,14p

say "The printer's device mode: public fields, private header, settings other than the defaults (first lines)"
"$vdlx" --machine "$machine" devmode show "$printer" | sed -n 1,20p

say "What the printer can do, as applications ask it (first lines of the capability queries)"
"$vdlx" --machine "$machine" caps "$printer" | sed -n 1,16p

say "A user's settings saved into a settings file with three copies, then loaded back"
"$vdlx" --machine "$machine" settings save "$printer" 'C:\Users\user\three-copies.rst' --set dmCopies=3
"$vdlx" --machine "$machine" settings load "$printer" 'C:\Users\user\three-copies.rst'

say "The administrator locks of the printer"
"$vdlx" --machine "$machine" lock show "$printer"

say "The status items of the application interface, as a program using Vimbar.dll reads them"
"$vdlx" --machine "$machine" api status "$printer"

say "A preset saved with two copies, then the printer's preset list"
"$vdlx" --machine "$machine" preset save "$printer" "Two copies" --set dmCopies=2
"$vdlx" --machine "$machine" preset list "$printer"

say "A two-page job printed through the rendering module, then its job stream read back"
"$vdlx" --machine "$machine" print "$printer" --pages 2 --doc Demo --out "$machine/demo.vdlx"
"$vdlx" stream dump "$machine/demo.vdlx" | sed -n 1,40p

say "Done: the machine directory stays in $machine for a look around"
