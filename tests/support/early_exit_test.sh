#!/bin/sh
# A share of a test program whose case ends the process with status 0 fails
# when run as CTest runs every share (gtest_run.sh), and the share beside it
# passes:
#   sh early_exit_test.sh PROGRAM [RUNNER...]
# PROGRAM is early_exit_probe.cpp built, RUNNER what runs it (wine-run.sh for
# a Windows program). Its first case is the first share of two, its second,
# which calls exit(0), the second.
program=$1
shift
here=$(dirname "$0")
out=$(mktemp "${TMPDIR:-/tmp}/early-exit.XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
export GTEST_TOTAL_SHARDS=2

# The second share alone: the program itself ends with status 0.
GTEST_SHARD_INDEX=1 "$@" "$program" >"$out" 2>&1 || fail "the probe's second share did not end with status 0"
grep -q 'EarlyExitProbe.EndsTheProcess' "$out" || fail "the second share did not run EndsTheProcess"

# As a share: it fails, saying why.
GTEST_SHARD_INDEX=1 sh "$here/gtest_run.sh" "$@" "$program" >"$out" 2>&1 && fail "the share that ended early passed"
grep -q 'before its tests were over' "$out" || fail "the failed share does not say that it ended early"

# The first share, whose case passes, passes.
GTEST_SHARD_INDEX=0 sh "$here/gtest_run.sh" "$@" "$program" >"$out" 2>&1 || fail "the share that ran to its end failed"
grep -q 'EarlyExitProbe.Passes' "$out" || fail "the first share did not run Passes"
grep -q 'EndsTheProcess' "$out" && fail "the first share ran the second share's case"
echo "a share that ends the process early fails; the share beside it passes"
