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
# virtual displays and whatever else a stage leaves behind count with it. The
# group is made below the group this script runs in, never at the
# hierarchy's root: a run inside a container or in a user's delegated tree
# may make groups only there. Without a group the figures are those of the
# processes the stage waited for (bash's times), and the table says so. A
# stage that could not be moved into the group it got is recorded as not
# measured ("-"), never as 0 s, and the table says that too.
set -uo pipefail

report() {
  local record=$1
  [ -s "$record" ] || { echo "ci: no stage was timed"; return 0; }
  awk '
    function secs(v) { return v == "-" ? sprintf("%8s", "-") : sprintf("%8.0f", v) }
    { name[NR] = $1; wall[NR] = $2; user[NR] = $3; sys[NR] = $4; rc[NR] = $5; how[NR] = $6
      if ($3 == "-" || $4 == "-") { unmeasured = 1; next }
      tu += $3; ts += $4 }
    END {
      printf "==== CI stages (nproc %d) ====\n", nproc
      printf "%-16s %8s %8s %8s %8s  %s\n", "stage", "wall s", "user s", "system s", "cpu s", "status"
      for (i = 1; i <= NR; ++i) {
        cpu = (user[i] == "-" || sys[i] == "-") ? "-" : user[i] + sys[i]
        note = how[i] == "waited" ? " (processes waited for only)" : \
               how[i] == "unmoved" ? " (processor time not measured: the stage could not join its control group)" : ""
        printf "%-16s %8.0f %s %s %s  %s%s\n", name[i], wall[i], secs(user[i]), secs(sys[i]), secs(cpu), rc[i], note
      }
      printf "%-16s %8s %8.0f %8.0f %8.0f%s\n", "all stages", "", tu, ts, tu + ts,
             unmeasured ? "  (of the measured stages only)" : ""
    }' nproc="$(nproc)" "$record"
}

if [ "${1:-}" = --report ]; then
  report "$2"
  exit 0
fi

record=$1 name=$2
shift 2

# A control group for the stage, below the one this script is in: its path
# and how its figures are read.
# own_group MOUNT CONTROLLER: the folder of this process's group in the
# hierarchy mounted at MOUNT, whose line in /proc/self/cgroup names
# CONTROLLER ("" for the unified hierarchy, whose line is "0::PATH").
own_group() {
  local path
  path=$(awk -F: -v c="$2" '
    c == "" && $1 == "0" && $2 == "" { print $3; exit }
    c != "" { n = split($2, a, ","); for (i = 1; i <= n; ++i) if (a[i] == c) { print $3; exit } }
  ' /proc/self/cgroup 2>/dev/null)
  [ -n "$path" ] && [ -d "$1$path" ] && echo "$1${path%/}"
}
group="" kind=""
v2=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts 2>/dev/null)
v1=$(awk '$3 == "cgroup" && $4 ~ /(^|,)cpuacct(,|$)/ { print $2; exit }' /proc/mounts 2>/dev/null)
tag="vdlx-ci-$name-$$"
if [ -n "$v2" ] && parent=$(own_group "$v2" "") && mkdir "$parent/$tag" 2>/dev/null; then
  if [ -f "$parent/$tag/cpu.stat" ]; then group="$parent/$tag" kind=v2; else rmdir "$parent/$tag"; fi
fi
if [ -z "$group" ] && [ -n "$v1" ] && parent=$(own_group "$v1" cpuacct) && mkdir "$parent/$tag" 2>/dev/null; then
  if [ -f "$parent/$tag/cpuacct.stat" ]; then group="$parent/$tag" kind=v1; else rmdir "$parent/$tag"; fi
fi

start=$(date +%s.%N)
moved=yes
if [ -n "$group" ]; then
  procs="$group/cgroup.procs"
  [ "$kind" = v1 ] && procs="$group/tasks"
  # The stage's shell joins the group before it becomes the command; where
  # it cannot, the command runs all the same and a mark says so.
  unmoved=$(mktemp "${TMPDIR:-/tmp}/ci-stage.XXXXXX") || exit 1
  rm -f "$unmoved"
  ( { echo "$BASHPID" >"$procs"; } 2>/dev/null || : >"$unmoved"; exec "$@" )
  status=$?
  [ -e "$unmoved" ] && moved=no
  rm -f "$unmoved"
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
# Figures that could not be read, or of a group the stage never joined, are
# not a measurement.
if [ "$moved" = no ]; then
  user=- sys=- how=unmoved
fi
[ -n "$user" ] || user=-
[ -n "$sys" ] || sys=-
# A group that still holds a process (a server that outlives its stage) stays.
[ -n "$group" ] && rmdir "$group" 2>/dev/null
echo "$name $wall $user $sys $status $how" >>"$record"
exit "$status"
