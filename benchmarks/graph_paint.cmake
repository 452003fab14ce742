# One full paint of a graph with a million-point line series, beside QCustomPlot replotting the same data.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_paint_bench_sources ${CMAKE_CURRENT_SOURCE_DIR}/graph_paint.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp)
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  tyrne_benchmark(graph_paint SOURCES ${_paint_bench_sources}
                  LINKS tyrne_graph_series Qt6::Widgets QCustomPlotQt6::QCustomPlotQt6)
  target_compile_definitions(bench_graph_paint PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
else()
  message(STATUS "QCustomPlotQt6 not found: bench_graph_paint runs without its QCustomPlot peer")
  tyrne_benchmark(graph_paint SOURCES ${_paint_bench_sources} LINKS tyrne_graph_series Qt6::Widgets)
endif()
