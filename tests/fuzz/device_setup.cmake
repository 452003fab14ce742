tyrne_fuzz_target(device_setup SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/device_setup.cpp
  LINKS tyrne_devices CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/device_setup)
