# tyrne_library(<target> LINKS <libs...>): a library target from the *.cpp and *.h files of the current folder.
function(tyrne_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_src})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  tyrne_unity(${target})
endfunction()

# tyrne_unity(<target>): with TYRNE_UNITY_BUILD, the target's sources compile in batches (a unity build).
# The names a folder's .cpp files define with internal linkage must then differ from file to file
# (scripts/check-unity-names.sh); a file that cannot share a batch gets SKIP_UNITY_BUILD_INCLUSION.
function(tyrne_unity target)
  if(TYRNE_UNITY_BUILD)
    # 16 sources a batch: a sixth less compile time than CMake's 8, and still several batches to a large
    # target for the cores to share.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# tyrne_test(<name> LINKS <libs...>): the tests of the current folder (its *.cpp, less the shared support
# files of TYRNE_TEST_SHARED), an object library that the test program of the folder's floor links
# (tests/CMakeLists.txt). The folder's definitions and dependencies go on <name>.
function(tyrne_test name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_property(_shared GLOBAL PROPERTY TYRNE_TEST_SHARED)
  if(_shared)
    list(REMOVE_ITEM _src ${_shared})
  endif()
  add_library(${name} OBJECT ${_src})
  target_link_libraries(${name} PUBLIC tyrne_testsupport ${ARG_LINKS})
  target_precompile_headers(${name} REUSE_FROM tyrne_testsupport)
  tyrne_test_options(${name})
  tyrne_unity(${name})
endfunction()

# tyrne_test_options(<target>): the test code compiles without optimisation (the code under test keeps its
# own): optimising the expanded assertions took half of a test folder's compile time. Every target that
# reuses the tests' precompiled header takes it, since the header is only used at the level it was made at.
function(tyrne_test_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# tyrne_fuzz_target(<name> SOURCE <files...> LINKS <libs...> CORPUS <folder>):
# with TYRNE_FUZZ on clang a libFuzzer binary; otherwise a replay binary that runs every corpus file,
# registered as a CTest test. The replays named in TYRNE_SKIP_REPLAYS (blank separated) are left out, as the
# main build of scripts/test.sh leaves out those that run sanitized.
function(tyrne_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCE;LINKS" ${ARGN})
  separate_arguments(_skip UNIX_COMMAND "${TYRNE_SKIP_REPLAYS}")
  if(NOT TYRNE_FUZZ AND "replay_${name}" IN_LIST _skip)
    return()
  endif()
  if(TYRNE_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LINKS})
  else()
    add_executable(replay_${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    target_link_libraries(replay_${name} PRIVATE ${ARG_LINKS})
    add_test(NAME fuzz_corpus_${name} COMMAND replay_${name} ${ARG_CORPUS})
    set_tests_properties(fuzz_corpus_${name} PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/fuzz/lsan.supp"
                         TIMEOUT 300
                         LABELS replay_${name})
  endif()
endfunction()

# tyrne_benchmark(<name> SOURCES <files...> LINKS <libs...>): a Google Benchmark binary bench_<name>.
function(tyrne_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
endfunction()

# tyrne_suite_tests(<target> TIMEOUT <seconds>): one CTest test per GoogleTest suite of the test program,
# labelled with the program's name and found by listing its tests after each build. A process per suite
# rather than per test: a sanitized test program takes half a second to start and end.
function(tyrne_suite_tests target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${_file} -D LABEL=${target}
            -D TIMEOUT=${ARG_TIMEOUT} -P ${PROJECT_SOURCE_DIR}/cmake/ListSuites.cmake
    BYPRODUCTS ${_file} VERBATIM)
  # A program that was not built shows as a failing test of its own.
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${_include} "if(EXISTS [=[${_file}]=])\n  include([=[${_file}]=])\nelse()\n"
       "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
