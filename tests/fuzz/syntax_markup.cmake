# The expression colouring of arbitrary text at an arbitrary caret.
tyrne_fuzz_target(syntax_markup SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/syntax_markup.cpp
  LINKS tyrne_app CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/syntax_markup)
