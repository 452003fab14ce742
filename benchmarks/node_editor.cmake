tyrne_benchmark(node_editor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/node_editor.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_app)
