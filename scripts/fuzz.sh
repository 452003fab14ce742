#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one for a while:
#   scripts/fuzz.sh <target> [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing"; exit 1; }
build=$root/build-fuzz
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTYRNE_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
[ $# -ge 1 ] || { ls "$build"/tests/fuzz/fuzz_* 2>/dev/null; exit 0; }
target=$1; secs=${2:-60}
corpus=$root/tests/fuzz/corpus/$target
mkdir -p "$build/new-corpus/$target"
"$build/tests/fuzz/fuzz_$target" -max_total_time="$secs" -timeout=5 "$build/new-corpus/$target" "$corpus"
