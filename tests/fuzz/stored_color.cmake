# The reader of the tuning form's stored previous colours.
tyrne_fuzz_target(stored_color SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/stored_color.cpp
  LINKS tyrne_graph_controls CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/stored_color)
