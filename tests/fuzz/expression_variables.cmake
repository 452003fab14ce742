tyrne_fuzz_target(expression_variables SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/expression_variables.cpp
  LINKS tyrne_model CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/expression_variables)
