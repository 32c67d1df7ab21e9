#!/bin/sh
# Counts the user-space instructions of one run of COMMAND [ARGS...] as
# valgrind's callgrind counts them (the whole process from its first
# instruction; the kernel's work is not counted) and prints, after the
# command's own output,
#   instructions N
# The instruction counts of docs/speed.md are made with it. Exit status: the
# command's, or 2 when valgrind is missing or gave no count.
if [ $# -eq 0 ]; then
  echo "usage: tools/count-instructions.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if ! command -v valgrind >/dev/null 2>&1; then
  echo "count-instructions: valgrind is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi
log=$(mktemp "${TMPDIR:-/tmp}/count-instructions.XXXXXX") || exit 2
valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@"
status=$?
count=$(sed -n 's/^==[0-9]*== Collected : \([0-9][0-9]*\)$/\1/p' "$log")
if [ -z "$count" ]; then
  echo "count-instructions: valgrind gave no count:" >&2
  cat "$log" >&2
  rm -f "$log"
  exit 2
fi
rm -f "$log"
echo "instructions $count"
exit $status
