#!/bin/sh
# The command docs/speed.md makes its instruction counts with
# (tools/count-instructions.sh), run on the benchmarks' print of an empty page
# on a fresh machine: it still runs the print and prints a count.
# Usage: count_instructions_test.sh VDLX SOURCE_DIR
set -u
vdlx=$1
source=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/count-instructions-test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
"$vdlx" --machine "$dir/machine" printer add "VDLX Office" --model "$source/fixtures/models/VDLXOF1.VDL" >"$dir/add.txt" 2>&1 ||
  { cat "$dir/add.txt"; exit 1; }
"$source/tools/count-instructions.sh" "$vdlx" --machine "$dir/machine" print job "VDLX Office" --out "$dir/empty.vdlx" \
  >"$dir/out.txt" 2>&1
status=$?
cat "$dir/out.txt"
[ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
grep -q '^job: 1 page, completed' "$dir/out.txt" || { echo "FAIL: the print's summary is missing"; exit 1; }
last=$(tail -n 1 "$dir/out.txt")
case $last in
  "instructions "*) ;;
  *) echo "FAIL: the last line is no count"; exit 1 ;;
esac
count=${last#instructions }
# A print of an empty page is some ten million instructions.
[ "$count" -gt 1000000 ] || { echo "FAIL: $count instructions is no print"; exit 1; }
echo "PASS"
