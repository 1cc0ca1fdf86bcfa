#!/bin/bash
# Runs every benchmark on the generated books, pinned to processors, and prints one
# Markdown table of their results: figure, floor, ratio, the machine's load and the date.
#
# usage: bench/run_all.sh [--readme] [build folder] [books folder]
#   build folder   default build (the benchmarks in <build>/bench)
#   books folder   default $TMPDIR/korvane-bench; the books are generated there when missing
#   --readme       also puts the table into bench/README.md, between its result markers
# CPUS (default 2-7) are the processors the benchmarks are pinned to (taskset -c).
# SIZE (default 100000) is the book size of the benchmarks that take one; the opening
# benchmark (kv_bench) and the money register run at 10,000, 100,000 and 1,000,000, the
# income and expense report (kv_bench_incexp) at 10,000, SIZE and 1,000,000.
#
# A benchmark reports a result as a line that names its floor and ratio, e.g.
#   "money register, first opening: 48.2 ms  floor 21.0 ms  ratio 2.3x"
# (the first number, or the first after "<what>:", is the figure, the numbers after
# "floor" and "ratio" the floor and the ratio), or a figure without a floor as a line
# starting with "figure:", e.g.
#   "figure: whole opening, 1,000,000 rows: 25.1 ms".
# The line of BenchOpen::FigureLine, "figure <what> rows <n> ms <figure> floor <floor>
# ratio <ratio>", is read as the figure of "<what>, <n> rows" with its floor and ratio.
# Every benchmark's whole output is kept in <books folder>/logs/<benchmark>.log.
set -u
readme=0
if [ "${1:-}" = --readme ]; then
  readme=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-build}")
books=${2:-${TMPDIR:-/tmp}/korvane-bench}
cpus=${CPUS:-2-7}
size=${SIZE:-100000}
mkdir -p "$books/logs" || exit 1
export KORVANE_HOME=${KORVANE_HOME:-$books}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# benchmark and its arguments after --dir <books>; kv_bench_register makes the book
# of the money register and account list benchmarks, kv_bench_securityregister the
# book of kv_bench_investreports
benchmarks=(
  "kv_bench 10000 100000 1000000"
  "kv_bench_register"
  "kv_bench_cashregister 10000 100000 1000000"
  "kv_bench_loanregister $size"
  "kv_bench_fxregister $size"
  "kv_bench_fundregister $size"
  "kv_bench_bondregister $size"
  "kv_bench_securityregister $size"
  "kv_bench_investreports"
  "kv_bench_acctregisters $size"
  "kv_bench_journal $size"
  "kv_bench_incexp 10000"
  "kv_bench_incexp $size"
  "kv_bench_incexp 1000000"
  "kv_bench_statreports $size"
  "kv_bench_acctlist $size"
  "kv_bench_homepage $size"
  "kv_bench_budget $size"
  "kv_bench_plans $size"
  "kv_bench_exchange $size"
  "kv_bench_stats $size"
  "kv_bench_grid"
  "kv_bench_bandreport"
  "kv_bench_prices"
  "kv_bench_reminders"
  "kv_bench_online"
  "kv_bench_bookfiles 1000000"
)

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
loads=()
declare -A logged  # benchmarks run already: a later run of one keeps its log beside the first
for entry in "${benchmarks[@]}"; do
  read -r name args <<<"$entry"
  program="$build/bench/$name"
  if [ ! -x "$program" ]; then
    echo "missing $program (ninja -C $build $name)" >&2
    continue
  fi
  load=$(cut -d' ' -f1 /proc/loadavg)
  loads+=("$load")
  log="$books/logs/$name.log"
  if [ -n "${logged[$name]:-}" ]; then
    log="$books/logs/$name-${args// /-}.log"
  fi
  logged[$name]=1
  echo "running $name $args (load $load)" >&2
  # shellcheck disable=SC2086
  taskset -c "$cpus" "$program" --dir "$books" $args >"$log" 2>&1 || echo "$name failed, see $log" >&2
  python3 - "$name" "$load" "$log" >>"$rows" <<'PY'
import re, sys
name, load, log = sys.argv[1:4]
num = r"([0-9][0-9,]*(?:\.[0-9]+)?)"
def value(pattern, text):
    m = re.search(pattern, text, re.I)
    return m.group(1) if m else ""
for line in open(log, encoding="utf-8", errors="replace"):
    line = line.strip()
    if line.lower().startswith("figure:"):
        body = line[len("figure:"):].strip()
        m = re.match(r"(.*?):\s*" + num + r"\s*(\S*)", body)
        if m:
            print(f"| {name} | {m.group(1)} | {m.group(2)} {m.group(3)} | | | {load} |")
        continue
    m = re.match(r"figure\s+(.*?)\s+rows\s+" + num + r"\s+ms\s+" + num + r"\s+floor\s+" + num
                 + r"\s+ratio\s+" + num, line, re.I)
    if m:
        print(f"| {name} | {m.group(1)}, {m.group(2)} rows | {m.group(3)} ms | {m.group(4)} ms | {m.group(5)}x | {load} |")
        continue
    if re.search(r"\bfloor\b", line, re.I) and re.search(r"\bratio\b", line, re.I):
        # "what: figure ... floor ..." (what may hold numbers), else the first number
        m = re.match(r"(.*?):\s*" + num + r"\b.*?\bfloor\b", line, re.I)
        if m:
            what, figure = m.group(1).strip(), m.group(2)
        else:
            what = re.split(r"[:\s]\s*[0-9]", line, maxsplit=1)[0].strip(" :")
            figure = value(r"^\D*?" + num, line)
        floor = value(r"floor\D*?" + num, line)
        ratio = value(r"ratio\D*?" + num, line)
        print(f"| {name} | {what} | {figure} | {floor} | {ratio} | {load} |")
PY
done

table=$(
  echo "Run on $(date -u '+%Y-%m-%d %H:%M') UTC, $(nproc) processors, pinned to $cpus, load average ${loads[*]:-?} (at each benchmark's start); ms unless said."
  echo
  echo "| benchmark | what | figure | floor | ratio | load |"
  echo "|---|---|---:|---:|---:|---:|"
  cat "$rows"
)
echo "$table"
if [ "$readme" = 1 ]; then
  python3 - "$here/README.md" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
begin, end = "<!-- results: bench/run_all.sh -->", "<!-- end of results -->"
head, _, rest = text.partition(begin)
_, _, tail = rest.partition(end)
open(path, "w", encoding="utf-8").write(head + begin + "\n" + table + "\n" + end + tail)
PY
fi
