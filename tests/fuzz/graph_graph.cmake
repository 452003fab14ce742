# The INI reader of a whole graph with its nested records.
tyrne_fuzz_target(graph_graph_ini SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graph_graph.cpp
  LINKS tyrne_graph_series CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/graph_graph_ini)
