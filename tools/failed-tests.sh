#!/usr/bin/env bash
# Prints, for each build folder given, what the tests that failed in its last
# CTest run printed (from CTest's own log). CI calls it at the end of a
# failing run, so that the end of the log, which is what a short look finds,
# says why those tests failed.
#
# A test that is a share of a GoogleTest program prints every case of its
# share, most of them passed: of its output this shows each failed case
# whole, from its "[ RUN      ]" line to its "[  FAILED  ]" line, a case
# that never ended (the program crashed, was stopped or ended in it) from its
# first line to the end of the output, and the program's summary. Output
# with no failed or unended case (a test that is not a GoogleTest program, a
# leak reported at exit) is shown from the summary on, or its last 80 lines
# when it has no summary.
for dir in "$@"; do
  log="$dir/Testing/Temporary/LastTest.log"
  [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] && [ -f "$log" ] || continue
  echo "==== tests that failed in $dir ===="
  awk '
    function show(from, to,    i) { for (i = from; i <= to; ++i) print lines[i] }
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; inout = 0; next }
    /^Output:$/ { inout = 1; next }
    /^<end of output>$/ { inout = 0; next }
    inout && !/^-+$/ { lines[n++] = $0; next }
    /^Test (Failed|Not Run)/ || /^Test .*Timeout/ {
      print "---- " name " (" $0 ")"
      shown = 0; open = -1; summary = -1
      for (i = 0; i < n; ++i) {
        line = lines[i]
        if (line ~ /^\[ RUN      \] /) {
          open = i; running = substr(line, 14)
        } else if (open >= 0 && line ~ /^\[       OK \] / && index(line, "] " running " (") == 12) {
          open = -1
        } else if (open >= 0 && line ~ /^\[  FAILED  \] / && index(line, "] " running " (") == 12) {
          show(open, i); shown = 1; open = -1
        } else if (open < 0 && line ~ /^\[==========\] [0-9]+ tests? from .* ran\./) {
          summary = i
        }
      }
      if (open >= 0) {
        show(open, n - 1)
      } else if (summary >= 0) {
        if (shown) print "..."
        show(summary, n - 1)
      } else if (!shown) {
        show(n > 80 ? n - 80 : 0, n - 1)
      }
    }
  ' "$log"
done
