# ZoomTo with OptimizeSeries over a million points; one pan step and one scroll-bar track step of a graph
# of 100000 points.
find_package(Qt6 QUIET COMPONENTS Widgets)
tyrne_benchmark(graph_zoom SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_zoom.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BenchWindowGraph.cpp
                LINKS tyrne_graph_series Qt6::Widgets)
