#!/usr/bin/env bash
# Runs the measurement-core benchmarks in one go and prints their figures side by side with the aims:
# measurement file save and load at 5 000 / 50 000 / 200 000 points per node (time and peak memory against
# the file size), rule evaluation at 200 against 5 nodes, the due tick at 50 / 200 / 800 nodes, the
# component text writer, and evaluate-only against muparser. The load average is taken before each
# benchmark binary (figures of a loaded machine are worth repeating).
# Usage: scripts/bench-scale.sh [--large] [repetitions]   (--large adds a save and load above 1 GiB)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TYRNE_BUILD_DIR:-$root/build}
large=
if [ "${1:-}" = --large ]; then large=--large; shift; fi
reps=${1:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [ -z "${TYRNE_NO_BUILD:-}" ]; then
  TYRNE_TARGETS="bench_measurement bench_variables bench_engine bench_streaming bench_expression" \
    "$root/scripts/build.sh" >/dev/null
fi

run() {  # name filter [extra arguments]
  local name=$1 filter=$2
  shift 2
  cut -d' ' -f1 /proc/loadavg >"$out/$name.load"
  echo "running bench_$name (load $(cat "$out/$name.load"))" >&2
  QT_QPA_PLATFORM=offscreen TMPDIR=${TMPDIR:-/tmp} "$build/benchmarks/bench_$name" "$@" \
    --benchmark_filter="$filter" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json >/dev/null
}

run measurement 'BM_Peak' $large
run variables 'BM_EvaluateRules'
run engine 'BM_DueTick'
run streaming 'BM_WriteStreamed/20|BM_WriteFile'
run expression 'PairedEvalOnly'

# Medians of every benchmark as one object keyed by name; the load beside each file.
median() {
  jq -c --arg load "$(cat "$out/$1.load")" '
    [.benchmarks[] | select(.aggregate_name == "median") | {key: .run_name, value: (. + {load: $load})}]
    | from_entries' "$out/$1.json"
}

jq -n -r \
  --argjson m "$(median measurement)" --argjson v "$(median variables)" --argjson e "$(median engine)" \
  --argjson s "$(median streaming)" --argjson x "$(median expression)" '
  def f(d): . * pow(10; d) | round / pow(10; d) | tostring;
  def row(what; aim; measured; load): [what, aim, measured, load] | join(" | ");
  def ms: if .time_unit == "ms" then .real_time elif .time_unit == "us" then .real_time / 1000
          else .real_time / 1e6 end;
  "what | aim | measured | load",
  "---|---|---|---",
  (["save", "load"][] as $mode | [5000, 50000, 200000, 450000][] as $n
   | $m["BM_Peak/\($mode)/\($n)/iterations:1/manual_time"] // empty
   | row("\($mode) 20 nodes x \($n) points (\(.file_MB | f(0)) MB)";
         (if $n == 50000 then "<= 2 s, peak <= 1.5x file" elif $n == 450000 then "opens again"
          else "linear, peak <= 1.5x file" end);
         "\(ms / 1000 | f(2)) s (\(.s_per_Mpoint | f(3)) s per M points), peak \(.peak_MB | f(0)) MB = \(.peak_x_file | f(2))x file";
         .load)),
  ($v["BM_EvaluateRules/200/1"] | row("rule evaluation, 200 vs 5 nodes"; "ratio <= 1.5";
       "\(.ratio_to_5_nodes | f(2)) (\(.ns_per_evaluation | f(0)) ns per rule)"; .load)),
  ([50, 200, 800][] as $n | $e["BM_DueTick/\($n)"]
   | row("due tick, \($n) nodes"; (if $n == 200 then "<= 20 ms, linear" else "linear" end);
         "\(ms | f(2)) ms (\(.per_node * 1e6 | f(1)) us per node)"; .load)),
  ($s | to_entries[] | .key as $k | .value
   | row("component writer, \($k)"; ">= 100 MB/s"; "\(.bytes_per_second / 1e6 | f(0)) MB/s"; .load)),
  ($x | to_entries[] | select(.key | startswith("Paired")) | .key as $k | .value
   | row("evaluate only vs muparser, \($k | sub("PairedEvalOnly/"; ""))"; "ratio <= 1.5";
         "\(.["tyrne/mu"] | f(2)) (\(.tyrne_ns | f(1)) ns against \(.mu_ns | f(1)) ns)"; .load))
'
