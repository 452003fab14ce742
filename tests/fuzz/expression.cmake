tyrne_fuzz_target(expression SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/expression.cpp LINKS tyrne_expr
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/expression)
