tyrne_benchmark(node_operations SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/node_operations.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtWidgetsBenchmarkMain.cpp LINKS tyrne_app)
