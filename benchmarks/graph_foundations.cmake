# Number extraction and symbol painting of the graph foundations; the symbols also drawn by QCustomPlot
# (Debian's libqcustomplot-dev) when its CMake package is found.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  tyrne_benchmark(graph_foundations SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_foundations.cpp
                  LINKS tyrne_graph_foundations Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
  target_compile_definitions(bench_graph_foundations PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
else()
  message(STATUS "QCustomPlotQt6 not found: bench_graph_foundations runs without its QCustomPlot peer")
  tyrne_benchmark(graph_foundations SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_foundations.cpp
                  LINKS tyrne_graph_foundations)
endif()
