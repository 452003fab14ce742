tyrne_fuzz_target(zi_node_list SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zi_node_list.cpp
  LINKS tyrne_instruments_zi CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/zi_node_list)
