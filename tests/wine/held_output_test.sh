#!/bin/sh
# A Wine program run through wine-run.sh is over when it ends, not when the
# last process that inherited its output lets go of it (Wine's services, its
# desktop process): the program (held_output.exe) leaves such a process
# behind, and wine-run.sh, with its output read through a pipe as CTest reads
# it, must come back while that process still runs. The process ends when
# the test tells it to (a file), or after two minutes.
# usage: held_output_test.sh WINE-RUN PROGRAM
run=$1
program=$2
folder=$(mktemp -d) || exit 1
trap 'touch "$folder/stop"; rm -rf "$folder"' EXIT
# The pipe to cat stands for CTest's: cat ends when every writer has let go.
out=$({ "$run" "$program" "Z:$(echo "$folder" | tr / '\\')" 2>&1; echo "exit code $?"; } | cat)
echo "$out"
rc=$(echo "$out" | sed -n 's/^exit code //p' | tail -n 1)
if [ ! -f "$folder/alive" ]; then
  echo "FAILED: wine-run.sh came back only after the process holding its output had ended"
  exit 1
fi
touch "$folder/stop"
n=0
while [ -f "$folder/alive" ] && [ $n -lt 200 ]; do sleep 0.1; n=$((n + 1)); done
[ "$rc" = 0 ] || { echo "FAILED: held_output.exe ended with exit code $rc"; exit 1; }
echo "passed: wine-run.sh came back while the second process still held its output"
