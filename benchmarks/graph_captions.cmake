tyrne_benchmark(graph_captions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/graph_captions.cpp LINKS tyrne_graph_foundations)
