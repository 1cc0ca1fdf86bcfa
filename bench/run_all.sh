#!/bin/bash
# Runs every benchmark on the generated books, pinned to processors, in rounds, and
# prints one Markdown table of their results: figure, its rounds' range, floor, ratio,
# the machine's load and the date.
#
# usage: bench/run_all.sh [--readme] [build folder] [books folder]
#   build folder   default build (the benchmarks in <build>/bench)
#   books folder   default $TMPDIR/korvane-bench; the books are generated there when missing
#   --readme       also puts the table into bench/README.md, between its result markers
# CPUS (default 2-7) are the processors the benchmarks are pinned to (taskset -c).
# ROUNDS (default 5) is how many times the whole list of benchmarks runs, one round
# after another (every benchmark of round 1, then every one of round 2, ...), so that
# a slow spell of the machine (a virtual one's speed changes from one ten seconds to the
# next) falls into some rounds of a figure, not into all of them.
# A benchmark's figure is the fastest of its own runs, and a figure in the table the
# fastest of its rounds (the run least disturbed by the machine), beside the rounds'
# range (min-max); its floor is the fastest of the rounds' floors, its ratio the median
# of the rounds' own ratios (each figure / floor of one run). A figure that some rounds
# lack (a benchmark that failed once) is the fastest of the rounds that have it, marked
# "(k of n rounds)".
# SIZE (default 100000) is the book size of the benchmarks that take one; the opening
# benchmark (kv_bench) and the money register run at 10,000, 100,000 and 1,000,000, the
# income and expense report (kv_bench_incexp) at 10,000, SIZE and 1,000,000, the
# journal (kv_bench_journal, a year of the book) at SIZE and 1,000,000 (its year has
# about 100,000 rows; two runs a process there, only the first opening is a figure), the
# report windows of kv_bench_reportwindows (a year and all years) at 1,000,000.
#
# A benchmark reports a result as a line that names its floor and ratio, e.g.
#   "money register, first opening: 48.2 ms  floor 21.0 ms  ratio 2.3x"
# (the first number, or the first after "<what>:", is the figure, the numbers after
# "floor" and "ratio" the floor and the ratio), or a figure without a floor as a line
# starting with "figure:", e.g.
#   "figure: whole opening, 1,000,000 rows: 25.1 ms".
# The line of BenchOpen::FigureLine, "figure <what> rows <n> ms <figure> floor <floor>
# ratio <ratio>", is read as the figure of "<what>, <n> rows" with its floor and ratio.
# Every benchmark's whole output of each round is kept in <books folder>/logs/
# <benchmark>.r<round>.log (<benchmark>-<arguments>.r<round>.log for a later entry of
# the same benchmark). At the end the whole run's time and the benchmarks that cost
# most are printed to standard error.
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
  "kv_bench_journal --runs 2 1000000"
  "kv_bench_incexp 10000"
  "kv_bench_incexp $size"
  "kv_bench_incexp 1000000"
  "kv_bench_reportwindows 1000000"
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

rounds=${ROUNDS:-5}
case "$rounds" in
  '' | *[!0-9]* | 0) echo "ROUNDS must be a number of rounds, at least 1" >&2; exit 2 ;;
esac
figures=$(mktemp)  # one JSON line for each figure a benchmark printed in a round
times=$(mktemp)    # seconds of each benchmark in each round
trap 'rm -f "$figures" "$times"' EXIT
began=$(date +%s)
for ((round = 1; round <= rounds; round++)); do
  declare -A logged=()  # benchmarks run already this round: a later run of one keeps its log beside the first
  order=0
  for entry in "${benchmarks[@]}"; do
    order=$((order + 1))
    read -r name args <<<"$entry"
    program="$build/bench/$name"
    if [ ! -x "$program" ]; then
      [ "$round" = 1 ] && echo "missing $program (ninja -C $build $name)" >&2
      continue
    fi
    load=$(cut -d' ' -f1 /proc/loadavg)
    stem=$name
    if [ -n "${logged[$name]:-}" ]; then
      stem="$name-${args// /-}"
    fi
    logged[$name]=1
    log="$books/logs/$stem.r$round.log"
    echo "round $round of $rounds: running $name $args (load $load)" >&2
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    taskset -c "$cpus" "$program" --dir "$books" $args >"$log" 2>&1 || echo "$name failed, see $log" >&2
    echo "$round $((($(date +%s%N) - start) / 1000000)) $load $name $args" >>"$times"
    python3 - "$name" "$load" "$log" "$round" "$order" >>"$figures" <<'PY'
import json, re, sys
name, load, log, round_, order = sys.argv[1:6]
num = r"([0-9][0-9,]*(?:\.[0-9]+)?)"
def value(pattern, text):
    m = re.search(pattern, text, re.I)
    return m.group(1) if m else ""
def emit(what, figure, unit="", floor="", ratio=""):
    print(json.dumps({"benchmark": name, "what": what, "figure": figure, "unit": unit, "floor": floor,
                      "ratio": ratio, "load": load, "round": int(round_), "order": int(order)}))
for line in open(log, encoding="utf-8", errors="replace"):
    line = line.strip()
    if line.lower().startswith("figure:"):
        body = line[len("figure:"):].strip()
        m = re.match(r"(.*?):\s*" + num + r"\s*(\S*)", body)
        if m:
            emit(m.group(1), m.group(2), m.group(3))
        continue
    m = re.match(r"figure\s+(.*?)\s+rows\s+" + num + r"\s+ms\s+" + num + r"\s+floor\s+" + num
                 + r"\s+ratio\s+" + num, line, re.I)
    if m:
        emit(f"{m.group(1)}, {m.group(2)} rows", m.group(3), "ms", m.group(4), m.group(5))
        continue
    if re.search(r"\bfloor\b", line, re.I) and re.search(r"\bratio\b", line, re.I):
        # "what: figure ... floor ..." (what may hold numbers), else the first number
        m = re.match(r"(.*?):\s*" + num + r"\b.*?\bfloor\b", line, re.I)
        if m:
            what, figure = m.group(1).strip(), m.group(2)
        else:
            what = re.split(r"[:\s]\s*[0-9]", line, maxsplit=1)[0].strip(" :")
            figure = value(r"^\D*?" + num, line)
        unit = "ms" if re.search(num + r"\s*ms\b.*?\bfloor\b", line, re.I) else ""
        emit(what, figure, unit, value(r"floor\D*?" + num, line), value(r"ratio\D*?" + num, line))
PY
  done
done
took=$(($(date +%s) - began))
{
  echo "whole run: $((took / 60)) min $((took % 60)) s for $rounds rounds; the benchmarks that cost most (seconds, each round):"
  awk '{ key = $4; for (i = 5; i <= NF; i++) key = key " " $i; sum[key] += $2 / 1000; each[key] = each[key] sprintf(" %.1f", $2 / 1000) }
       END { for (k in sum) printf "%8.1f  %s:%s\n", sum[k], k, each[k] }' "$times" | sort -rn | head -8
} >&2

table=$(
  python3 - "$figures" "$times" "$rounds" "$cpus" "$(nproc)" "$(date -u '+%Y-%m-%d %H:%M')" <<'PY'
import json, sys
path, times, rounds, cpus, nproc, date = sys.argv[1], sys.argv[2], int(sys.argv[3]), *sys.argv[4:7]
rows = [json.loads(line) for line in open(path, encoding="utf-8")]
def number(text):
    return float(text.replace(",", ""))
def decimals(text):
    return len(text.partition(".")[2])
def fastest(texts):
    """The smallest of the texts' numbers, as written."""
    texts = sorted((t for t in texts if t), key=number)
    return texts[0] if texts else ""
def median(texts):
    """The median of the texts' numbers, as one of them when their count is odd."""
    texts = sorted((t for t in texts if t), key=number)
    if not texts:
        return ""
    if len(texts) % 2:
        return texts[len(texts) // 2]
    a, b = texts[len(texts) // 2 - 1], texts[len(texts) // 2]
    return f"{(number(a) + number(b)) / 2:.{max(decimals(a), decimals(b))}f}"
def with_unit(text, unit):
    return f"{text} {unit}" if text and unit else text
# each figure, in the order of the benchmarks and of their lines, with its rounds
figures = {}
for r in rows:
    figures.setdefault((r["benchmark"], r["what"]), []).append(r)
order = sorted(figures, key=lambda k: (figures[k][0]["order"], min(rows.index(r) for r in figures[k])))
loads = {}  # round: the load at each benchmark's start
for line in open(times, encoding="utf-8"):
    loads.setdefault(line.split()[0], []).append(line.split()[2])
print(f"Run on {date} UTC, {nproc} processors, pinned to {cpus}, {rounds} round{'s' if rounds != 1 else ''} "
      f"(every benchmark once a round, the rounds one after another); a figure is the fastest of its runs in every round, "
      f"its floor the fastest of the rounds' floors, its ratio the median of the rounds' own; load average at the benchmarks' starts "
      + ", ".join(f"{min(loads[n], key=float)}-{max(loads[n], key=float)} in round {n}" for n in sorted(loads, key=int))
      + " (the load column: at the benchmark's start in each round); ms unless said.")
print()
print("| benchmark | what | figure | rounds (min-max) | floor | ratio | load |")
print("|---|---|---:|---:|---:|---:|---:|")
for key in order:
    runs = figures[key]
    unit = runs[0]["unit"]
    values = sorted((r["figure"] for r in runs), key=number)
    figure = with_unit(fastest(values), unit)
    spread = f"{values[0]}-{values[-1]}" if len(values) > 1 else ""
    if len(runs) < rounds:
        figure += f" ({len(runs)} of {rounds} rounds)"
    floor = with_unit(fastest([r["floor"] for r in runs]), "ms")
    ratio = median([r["ratio"] for r in runs])
    ratio = f"{ratio}x" if ratio else ""
    load = " ".join(r["load"] for r in sorted(runs, key=lambda r: r["round"]))
    print(f"| {key[0]} | {key[1]} | {figure} | {spread} | {floor} | {ratio} | {load} |")
PY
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
