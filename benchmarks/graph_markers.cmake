# Snapping a marker to the nearest of a million points; one drag step of a marker on a graph of 100000.
find_package(Qt6 QUIET COMPONENTS Widgets)
tyrne_benchmark(graph_markers SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_markers.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/BenchLines.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BenchWindowGraph.cpp
                LINKS tyrne_graph_series Qt6::Widgets)
