#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest suites and fuzz corpus replays) by CTest.
# Then builds the suites that read outside input, the engine's and the serial ones a second time with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize/, or $TYRNE_SANITIZE_DIR) and runs
# them there (at -O1 with line tables only, to keep the build short); TYRNE_SANITIZE=0 leaves that run out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TYRNE_BUILD_DIR:-$root/build}
jobs=${TYRNE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

[ "${TYRNE_SANITIZE:-1}" = 0 ] && exit 0
suites="tyrne_tests_corebase tyrne_tests_streaming tyrne_tests_catalogue tyrne_tests_model tyrne_tests_variables
        tyrne_tests_serial tyrne_tests_engine tyrne_tests_lan replay_component_text replay_device_text replay_ini_text
        replay_measurement_file replay_serial_port_map replay_expression_variables"
labels=$(echo $suites | tr ' ' '|')
TYRNE_BUILD_DIR=${TYRNE_SANITIZE_DIR:-$root/build-sanitize} TYRNE_TARGETS="$suites" \
  "$root/scripts/build.sh" -DTYRNE_SANITIZE=ON -DTYRNE_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "${TYRNE_SANITIZE_DIR:-$root/build-sanitize}" --output-on-failure -j "$jobs" -L "^($labels)\$"
