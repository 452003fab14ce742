#!/usr/bin/env bash
# Builds and runs every benchmark (not part of the tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DTYRNE_BENCHMARKS=ON
build=${TYRNE_BUILD_DIR:-$root/build}
for b in "$build"/benchmarks/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b"
done
