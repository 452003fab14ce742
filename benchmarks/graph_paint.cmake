# One full paint of a graph with a million-point line series, beside QCustomPlot replotting the same data.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_paint_peer "")
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  set(_paint_peer QCustomPlotQt6::QCustomPlotQt6)
endif()
tyrne_benchmark(graph_paint SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_paint.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp
                LINKS tyrne_graph_series Qt6::Widgets ${_paint_peer})
if(_paint_peer)
  target_compile_definitions(bench_graph_paint PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
endif()
