# PNG pictures of a million-point line beside QCustomPlot's savePng of the same data, and the EMF of a
# hundred thousand points (time and file size).
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_export_peer "")
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  set(_export_peer QCustomPlotQt6::QCustomPlotQt6)
endif()
tyrne_benchmark(graph_export SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_export.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_series Qt6::Widgets ${_export_peer})
if(_export_peer)
  target_compile_definitions(bench_graph_export PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
endif()
