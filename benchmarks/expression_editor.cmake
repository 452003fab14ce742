# The expression editor: colouring, validation and the preview, the preview beside muparser.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(MUPARSER_EDITOR QUIET IMPORTED_TARGET muparser)
endif()
if(TARGET PkgConfig::MUPARSER_EDITOR)
  tyrne_benchmark(expression_editor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/expression_editor.cpp
                  ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app PkgConfig::MUPARSER_EDITOR)
else()
  message(STATUS "muparser not found: bench_expression_editor is not built")
endif()
