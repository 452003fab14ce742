tyrne_benchmark(graph_data SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_data.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_graph_foundations)
