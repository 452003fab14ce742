tyrne_fuzz_target(measurement_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/measurement_file.cpp LINKS tyrne_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/measurement_file)
