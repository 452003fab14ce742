# The caption edit control showing an arbitrary caption.
tyrne_fuzz_target(caption_edit SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/caption_edit.cpp
  LINKS tyrne_graph_controls CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/caption_edit)
