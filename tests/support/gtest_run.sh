#!/bin/sh
# Runs a GoogleTest program, COMMAND being the program with its arguments or
# a runner before it (wine-run.sh), and fails the run when the program ended
# before its tests did:
#   sh gtest_run.sh COMMAND...
# A case that ends the process with status 0 (code under test calling exit)
# would otherwise pass its share, with the cases after it never run.
# GoogleTest makes the file that TEST_PREMATURE_EXIT_FILE names when its run
# starts and removes it when the run is over, so a file still there after the
# program ended is such an end. A program that is not a GoogleTest program
# never makes the file.
dir=$(mktemp -d "${TMPDIR:-/tmp}/gtest-run.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE=$dir/running
export TEST_PREMATURE_EXIT_FILE
"$@"
rc=$?
if [ -e "$dir/running" ]; then
  echo "gtest_run: $(basename "$1") ended (status $rc) before its tests were over: a case ended the process" >&2
  [ "$rc" -eq 0 ] && rc=1
fi
rm -rf "$dir"
exit "$rc"
