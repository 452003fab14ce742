#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest suites and fuzz corpus replays) by CTest.
# The tests of the folders below (the readers of outside input, the engine's and the links') run built with
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/ (or $TYRNE_SANITIZE_DIR; at -O1 with
# line tables only); every other test runs in the main build, build/ (without the benchmarks, which
# scripts/bench.sh builds). TYRNE_SANITIZE=0 runs all of them in the main build instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The folders of tests/ that run sanitized: the readers of outside input (component text, INI, device texts,
# measurement files, device set-ups, graph INI, vector, axis and legend forms; the series forms through their
# corpus replays), the analyser binding, the engine, and the serial and LAN links; with them the corpus
# replays of the readers.
folders="base streaming catalogue model variables devices serial lan zi engine
         graph_vectors graph_persist graph_axis graph_graphforms graph_legend"
# The programs that run sanitized: the test programs of those folders' floors and the corpus replays of the
# readers.
suites="tyrne_platform_tests tyrne_base_tests tyrne_instruments_tests tyrne_graph_tests tyrne_core_tests
        replay_component_text replay_device_text replay_ini_text replay_measurement_file replay_serial_port_map
        replay_expression_variables replay_device_setup replay_graph_texts replay_graph_vector_ini
        replay_graph_axis_ini replay_graph_series_ini replay_graph_graph_ini replay_zi_node_list"
sanitize=${TYRNE_SANITIZE:-1}
skip=""
skipReplays=""
if [ "$sanitize" != 0 ]; then
  skip=$(echo $folders)
  skipReplays=$(echo $suites | tr ' ' '\n' | grep '^replay_' | tr '\n' ' ')
fi
"$root/scripts/build.sh" -DTYRNE_BENCHMARKS=OFF "-DTYRNE_TEST_SKIP_FOLDERS=$skip" "-DTYRNE_SKIP_REPLAYS=$skipReplays"
build=${TYRNE_BUILD_DIR:-$root/build}
jobs=${TYRNE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

[ "$sanitize" = 0 ] && exit 0
labels=$(echo $suites | tr ' ' '|')
TYRNE_BUILD_DIR=${TYRNE_SANITIZE_DIR:-$root/build-sanitize} TYRNE_TARGETS="$suites" \
  "$root/scripts/build.sh" -DTYRNE_SANITIZE=ON -DTYRNE_BENCHMARKS=OFF "-DTYRNE_TEST_FOLDERS=$(echo $folders)" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "${TYRNE_SANITIZE_DIR:-$root/build-sanitize}" --output-on-failure -j "$jobs" -L "^($labels)\$"
