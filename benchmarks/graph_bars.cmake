# Ten thousand bars painted into an image beside QCustomPlot's bars, and the bar geometry with labels and stacked.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_bars_peer "")
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  set(_bars_peer QCustomPlotQt6::QCustomPlotQt6)
endif()
tyrne_benchmark(graph_bars SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_bars.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_series Qt6::Widgets ${_bars_peer})
if(_bars_peer)
  target_compile_definitions(bench_graph_bars PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
endif()
