tyrne_fuzz_target(data_import SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/data_import.cpp LINKS tyrne_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/data_import)
