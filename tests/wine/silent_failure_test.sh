#!/bin/sh
# wine-run.sh starts a program that fails before printing anything once more
# (Wine can lose a program while starting it on a loaded machine), and then
# gives its status: a program that really fails that way still fails, after
# exactly one more try. cmd.exe /c exit 3 fails silently with status 3.
# usage: silent_failure_test.sh WINE-RUN
run=$1
err=$("$run" cmd.exe /c exit 3 2>&1 >/dev/null)
rc=$?
[ "$rc" = 3 ] || { echo "FAILED: status $rc, not 3"; exit 1; }
tries=$(echo "$err" | grep -c "starting it once more")
[ "$tries" = 1 ] || { echo "FAILED: $tries retries, not 1: $err"; exit 1; }
out=$("$run" cmd.exe /c "echo said && exit 4" 2>&1)
rc=$?
[ "$rc" = 4 ] || { echo "FAILED: status $rc, not 4"; exit 1; }
echo "$out" | grep -q "once more" && { echo "FAILED: a program that printed was retried"; exit 1; }
echo "passed: a silent failure is tried once more, a failure that printed is not"
