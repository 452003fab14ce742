# Conversion and reduction of a million points, a full line paint and symbols of one series, each beside
# QCustomPlot (Debian's libqcustomplot-dev) drawing the same data into the same image when it is found.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_series_bench_sources ${CMAKE_CURRENT_SOURCE_DIR}/graph_series.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp)
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  tyrne_benchmark(graph_series SOURCES ${_series_bench_sources}
                  LINKS tyrne_graph_series Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
  target_compile_definitions(bench_graph_series PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
else()
  message(STATUS "QCustomPlotQt6 not found: bench_graph_series runs without its QCustomPlot peer")
  tyrne_benchmark(graph_series SOURCES ${_series_bench_sources} LINKS tyrne_graph_series Qt6::Widgets)
endif()
