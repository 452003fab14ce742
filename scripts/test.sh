#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest suites and fuzz corpus replays) by CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TYRNE_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "${TYRNE_JOBS:-$(nproc)}"
