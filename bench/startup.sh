#!/usr/bin/env bash
# Start-up benchmark: from exec to the first window mapped and painted, for zolvecal and for a
# peer calculator, taken in turn on a virtual display with a real window manager.
#
#   bench/startup.sh [-n RUNS] [-d :DISPLAY] [--settle MS] [--floor] [LABEL=COMMAND ...]
#
# Without LABEL=COMMAND arguments it compares build/src/apps/zolvecal/zolvecal with galculator
# (apt-get install galculator). Give several zolvecal builds to set them side by side, e.g.
#   bench/startup.sh -n 9 -d :52 before=/tmp/old/zolvecal after=build/src/apps/zolvecal/zolvecal galculator=galculator
#
# With --floor a bare Qt Widgets window (bench/startup_floor.cpp, built here) runs beside them as
# "qt-floor": the toolkit's own start, which a program's start cannot go under.
# Each program runs RUNS times (after one warm-up round), the programs in turn (A B A B ...), in
# two cases:
#   fresh     a new empty data and config folder for every run (XDG_DATA_HOME, XDG_CONFIG_HOME);
#   existing  a data and config folder the program saved at an earlier exit (made once per
#             program by a start and a close), copied anew for every run: the usual start.
# The figures, medians over the runs, in milliseconds from the exec:
#   map       the program's window is mapped;
#   paint     the first time the window, read back, holds more than one colour: it is visible
#             and painted;
#   settled   the last change of its pixels before they stayed unchanged for --settle ms (default 300):
#             the window as it stays once any fitting after the first show is done;
#   cpu       CPU time the program used until then (ms; less disturbed by other load on the
#             machine than the times from the exec);
#   rss       resident memory (VmRSS, MiB) once the window settled;
#   faults    page faults the program took until then (pages first touched or copied).
# The script starts its own Xvfb and openbox on the display given (default :90) and ends them.
# It gives the programs no session bus of its own: run it as `dbus-run-session -- bench/startup.sh
# ...` to start them beside one, as on a desktop. Without one, zolvecal's toolkit looks for a bus
# for its accessibility support as the first window is made (D-Bus starts a process to find one,
# and the start waits for it): tens of milliseconds that a start in a desktop session does not pay.
set -euo pipefail

runs=9
display=":90"
settle=300
programs=()
floor=0
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -d) display="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --floor) floor=1; shift ;;
    -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
    *=*) programs+=("$1"); shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
if [ ${#programs[@]} -eq 0 ]; then
  programs=("zolvecal=$root/build/src/apps/zolvecal/zolvecal" "galculator=galculator")
fi
for p in Xvfb openbox cc; do
  command -v "$p" >/dev/null || { echo "missing: $p" >&2; exit 2; }
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/startup_probe" "$here/startup_probe.c" -lX11
if [ "$floor" = 1 ]; then
  # shellcheck disable=SC2046
  c++ -O2 -fPIC -o "$work/qt-floor" "$here/startup_floor.cpp" $(pkg-config --cflags --libs Qt6Widgets)
  programs+=("qt-floor=$work/qt-floor")
fi

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
# A runtime folder of the benchmark's own: the programs' single-instance sockets live there, so
# a program of another session (or another benchmark) cannot take a start's command line.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# probe <label> <data folder> <extra probe options...>: one start, its figures appended to the
# label's result file.
probe() {
  local label="$1" data="$2"
  shift 2
  local command="${commands[$label]}"
  # shellcheck disable=SC2086
  XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" \
    "$work/startup_probe" --settle "$settle" "$@" -- $command 2>>"$work/$label.err"
}

declare -A commands
labels=()
for p in "${programs[@]}"; do
  label="${p%%=*}"
  commands[$label]="${p#*=}"
  labels+=("$label")
done

# The existing folders: one start and a close that saves, per program.
for label in "${labels[@]}"; do
  mkdir -p "$work/seed-$label/data" "$work/seed-$label/config"
  probe "$label" "$work/seed-$label" --close >/dev/null || { echo "$label did not start" >&2; cat "$work/$label.err" >&2; exit 1; }
done

run_case() {
  local case="$1" round="$2"
  for label in "${labels[@]}"; do
    local data="$work/run"
    rm -rf "$data"
    if [ "$case" = existing ]; then
      cp -a "$work/seed-$label" "$data"
    else
      mkdir -p "$data/data" "$data/config"
    fi
    local line
    line="$(probe "$label" "$data")" || line=""
    [ "$round" -gt 0 ] && [ -n "$line" ] && echo "$line" >>"$work/$case-$label.txt"
    rm -rf "$data"
  done
}

for case in fresh existing; do
  for round in $(seq 0 "$runs"); do
    run_case "$case" "$round"
  done
done

median() {  # median of the numbers on stdin
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
field() {  # field <file> <name>: the values of name=... in the result file
  [ -f "$1" ] || return 0
  sed -n "s/.*\b$2=\([-0-9.]*\).*/\1/p" "$1"
}

echo "start-up medians of $runs runs each, in turn, under openbox on Xvfb ($display); ms from exec, RSS in MiB"
printf '%-9s %-8s' case figure
for label in "${labels[@]}"; do printf ' %12s' "$label"; done
echo
for case in fresh existing; do
  for figure in map paint settled cpu rss faults; do
    printf '%-9s %-8s' "$case" "$figure"
    for label in "${labels[@]}"; do
      file="$work/$case-$label.txt"
      if [ "$figure" = rss ]; then
        value="$(field "$file" rss_kib | awk '{ printf "%.1f\n", $1 / 1024 }' | median)"
      else
        value="$(field "$file" "$figure" | median)"
      fi
      printf ' %12s' "$value"
    done
    echo
  done
done
for label in "${labels[@]}"; do
  for case in fresh existing; do
    n=$(wc -l <"$work/$case-$label.txt" 2>/dev/null || echo 0)
    [ "$n" -lt "$runs" ] && echo "note: $label ($case) gave $n of $runs runs; its errors:" && tail -3 "$work/$label.err"
  done
done
exit 0
