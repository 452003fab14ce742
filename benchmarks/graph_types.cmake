# OHLC bars, candlesticks, bubbles and arrows painted into an image beside QCustomPlot's financial chart
# and circle scatters, and the polling tick without new data.
find_package(Qt6 QUIET COMPONENTS Widgets PrintSupport)
find_package(QCustomPlotQt6 QUIET)
set(_types_peer "")
if(TARGET QCustomPlotQt6::QCustomPlotQt6)
  set(_types_peer QCustomPlotQt6::QCustomPlotQt6)
endif()
tyrne_benchmark(graph_types SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_types.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                LINKS tyrne_graph_series Qt6::Widgets ${_types_peer})
if(_types_peer)
  target_compile_definitions(bench_graph_types PRIVATE TYRNE_HAVE_QCUSTOMPLOT)
endif()
