#!/usr/bin/env bash
# Runs one stage of CI and records its wall time and processor time (user and
# system, of every process the stage started, daemons included):
#   tools/ci-stage.sh RECORD NAME COMMAND...
# appends "NAME WALL USER SYSTEM STATUS" (seconds) to the file RECORD and
# exits with COMMAND's status; tools/ci-stage.sh --report RECORD prints the
# records as a table with their sums.
#
# The stage runs in a control group of its own where the machine lets us make
# one (cgroup v2's cpu.stat, or v1's cpuacct), so that the Wine server, the
# virtual displays and whatever else a stage leaves behind count with it.
# Without one the figures are those of the processes the stage waited for
# (bash's times), and the table says so.
set -uo pipefail

report() {
  local record=$1
  [ -s "$record" ] || { echo "ci: no stage was timed"; return 0; }
  awk '
    { name[NR] = $1; wall[NR] = $2; user[NR] = $3; sys[NR] = $4; rc[NR] = $5; how[NR] = $6
      tu += $3; ts += $4 }
    END {
      printf "==== CI stages (nproc %d) ====\n", nproc
      printf "%-16s %8s %8s %8s %8s  %s\n", "stage", "wall s", "user s", "system s", "cpu s", "status"
      for (i = 1; i <= NR; ++i)
        printf "%-16s %8.0f %8.0f %8.0f %8.0f  %s%s\n", name[i], wall[i], user[i], sys[i], user[i] + sys[i], rc[i],
               how[i] == "waited" ? " (processes waited for only)" : ""
      printf "%-16s %8s %8.0f %8.0f %8.0f\n", "all stages", "", tu, ts, tu + ts
    }' nproc="$(nproc)" "$record"
}

if [ "${1:-}" = --report ]; then
  report "$2"
  exit 0
fi

record=$1 name=$2
shift 2

# A control group for the stage: its path and how its figures are read.
group="" kind=""
v2=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts 2>/dev/null)
v1=$(awk '$3 == "cgroup" && $4 ~ /(^|,)cpuacct(,|$)/ { print $2; exit }' /proc/mounts 2>/dev/null)
tag="vdlx-ci-$name-$$"
if [ -n "$v2" ] && mkdir "$v2/$tag" 2>/dev/null; then
  if [ -f "$v2/$tag/cpu.stat" ]; then group="$v2/$tag" kind=v2; else rmdir "$v2/$tag"; fi
fi
if [ -z "$group" ] && [ -n "$v1" ] && mkdir "$v1/$tag" 2>/dev/null; then
  if [ -f "$v1/$tag/cpuacct.stat" ]; then group="$v1/$tag" kind=v1; else rmdir "$v1/$tag"; fi
fi

start=$(date +%s.%N)
if [ -n "$group" ]; then
  procs="$group/cgroup.procs"
  [ "$kind" = v1 ] && procs="$group/tasks"
  ( echo "$BASHPID" >"$procs" 2>/dev/null || true; exec "$@" )
  status=$?
else
  "$@"
  status=$?
fi
end=$(date +%s.%N)
wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')

how=group
case "$kind" in
  v2)
    user=$(awk '$1 == "user_usec" { printf "%.1f", $2 / 1e6 }' "$group/cpu.stat")
    sys=$(awk '$1 == "system_usec" { printf "%.1f", $2 / 1e6 }' "$group/cpu.stat") ;;
  v1)
    hz=$(getconf CLK_TCK)
    user=$(awk -v hz="$hz" '$1 == "user" { printf "%.1f", $2 / hz }' "$group/cpuacct.stat")
    sys=$(awk -v hz="$hz" '$1 == "system" { printf "%.1f", $2 / hz }' "$group/cpuacct.stat") ;;
  *)
    # The children this shell waited for: their user and system ticks.
    hz=$(getconf CLK_TCK)
    read -r user sys < <(awk -v hz="$hz" '{ printf "%.1f %.1f\n", $16 / hz, $17 / hz }' /proc/$$/stat)
    how=waited ;;
esac
# A group that still holds a process (a server that outlives its stage) stays.
[ -n "$group" ] && rmdir "$group" 2>/dev/null
echo "$name $wall ${user:-0} ${sys:-0} $status $how" >>"$record"
exit "$status"
