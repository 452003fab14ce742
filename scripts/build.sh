#!/usr/bin/env bash
# Configures and builds the project into build/ (or $TYRNE_BUILD_DIR). With TYRNE_TARGETS set (blank
# separated), builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TYRNE_BUILD_DIR:-$root/build}
jobs=${TYRNE_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${TYRNE_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
