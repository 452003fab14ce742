tyrne_fuzz_target(device_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/device_text.cpp
  LINKS tyrne_instruments_catalogue CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/device_text)
