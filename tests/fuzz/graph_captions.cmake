tyrne_fuzz_target(graph_captions SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_captions.cpp
  LINKS tyrne_graph_foundations CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_captions)
