tyrne_benchmark(graph_controls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_controls.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_graph_controls)
