#!/usr/bin/env bash
# Prints, for each build folder given, what the tests that failed in its last
# CTest run printed (from CTest's own log), each cut to its last 80 lines.
# CI calls it at the end of a failing run, so that the end of the log, which
# is what a short look finds, says why those tests failed.
for dir in "$@"; do
  log="$dir/Testing/Temporary/LastTest.log"
  [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] && [ -f "$log" ] || continue
  echo "==== tests that failed in $dir ===="
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; n = 0; inout = 0; next }
    /^Output:$/ { inout = 1; next }
    /^<end of output>$/ { inout = 0; next }
    inout && !/^-+$/ { lines[n++] = $0; next }
    /^Test (Failed|Not Run)/ || /^Test .*Timeout/ {
      print "---- " name " (" $0 ")"
      for (i = (n > 80 ? n - 80 : 0); i < n; ++i) print lines[i]
    }
  ' "$log"
done
