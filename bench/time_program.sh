#!/bin/bash
# Times the program itself on a book, as the user waits for it: from the start of the
# process until the home page is painted on the screen (the main window's title names
# it, "[财务首页]", and the page's title bar has its colour on the screen: the title is
# set before the page is filled and painted, so it alone ends the clock too early), and from
# the close request (Alt+F4 through the window manager) until the main window is gone
# and until the process ended. Prints one line a run and the medians.
#
# usage: DISPLAY=:N bench/time_program.sh <korvane> <book.kv4> [runs] [folder]
#
# Needs a running X server with a window manager that closes a window on Alt+F4
# (openbox), xdotool, and kv_screenprobe (built beside the benchmarks, bench/ScreenProbe.cpp;
# SCREENPROBE names another path). The folder (default $TMPDIR/korvane-program) becomes the
# program's KORVANE_HOME: its settings name the book as the last book, a later use
# (no first-run wizard) and the exit without a question (ExitKind 1). The first run
# warms the page cache and is not counted. Run it pinned, e.g. taskset -c 2-7.
# The painted page is seen at one point of the screen: PROBE="x y colour" (default
# "400 108 #4EB34F", the home page's title bar in the default theme, the window as it
# first opens on a 1280x1024 screen). The probe reads the window titles and that point
# every 2 ms and notes the first reading that saw both; it also notes when the window
# went at the close.
set -u
read -r probe_x probe_y probe_colour <<<"${PROBE:-400 108 #4EB34F}"
program=$(readlink -f "${1:?korvane}")
book=$(readlink -f "${2:?book}")
runs=${3:-5}
home=${4:-${TMPDIR:-/tmp}/korvane-program}
screenprobe=${SCREENPROBE:-$(dirname "$program")/../bench/kv_screenprobe}
[ -x "$program" ] && [ -f "$book" ] || { echo "no program or book" >&2; exit 1; }
[ -x "$screenprobe" ] || { echo "kv_screenprobe missing ($screenprobe)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool missing" >&2; exit 1; }

mkdir -p "$home/Program"
# The settings the program reads at start; written afresh before every run.
settings() {
  printf '[Korvane]\r\nUsedTimes=5\r\nExitKind=1\r\nKeepOpenWindows=0\r\n' >"$home/Program/Korvane.ini"
  printf '[HKEY_CURRENT_USER\\SOFTWARE\\Strandel\\Korvane4]\r\nDefaultDB=%s\r\n' "$book" >"$home/registry.ini"
}

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
hz=$(getconf CLK_TCK)

run() {
  settings
  local t0 pid seen wid t1 cpu rss hwm t2 t3 t4 gone
  t0=$(now)
  KORVANE_HOME="$home" "$program" >/dev/null 2>&1 &
  pid=$!
  seen=$("$screenprobe" shown "$pid" '[财务首页]' "$probe_x" "$probe_y" "$probe_colour") \
    || { echo "the program ended before the home page" >&2; return 1; }
  read -r wid t1 <<<"$seen"
  cpu=$(ticks "$pid")
  rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status")
  hwm=$(awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status")
  sleep 3  # the work the opening left in the background
  xdotool windowactivate "$wid" >/dev/null 2>&1
  sleep 0.3
  # The probe watches before the close is asked for, so it cannot miss the window going.
  gone=$(mktemp)
  "$screenprobe" gone "$wid" >"$gone" &
  local watcher=$!
  sleep 0.05
  t2=$(now)
  xdotool key alt+F4
  wait "$watcher" || { rm -f "$gone"; echo "the window did not go" >&2; return 1; }
  t3=$(cat "$gone")
  rm -f "$gone"
  wait "$pid"
  t4=$(now)
  echo "$(ms "$t0" "$t1") $((cpu * 1000 / hz)) $rss $hwm $(ms "$t2" "$t3") $(ms "$t2" "$t4")"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "# load: $(uptime)"
echo "# start to home page ms, its cpu ms, VmRSS MiB, VmHWM MiB, close to window gone ms, close to process end ms"
run >/dev/null || exit 1  # warms the page cache
results=()
for ((i = 0; i < runs; ++i)); do
  line=$(run) || exit 1
  echo "$line"
  results+=("$line")
done
echo "# load: $(uptime)"
printf 'median:'
for col in 1 2 3 4 5 6; do
  printf ' %s' "$(printf '%s\n' "${results[@]}" | awk -v c=$col '{print $c}' | median)"
done
echo
