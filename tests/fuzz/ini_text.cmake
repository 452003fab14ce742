tyrne_fuzz_target(ini_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/ini_text.cpp
  LINKS tyrne_base CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/ini_text)
