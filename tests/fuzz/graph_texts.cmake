tyrne_fuzz_target(graph_texts SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_texts.cpp
  LINKS tyrne_graph_foundations CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_texts)
