tyrne_fuzz_target(measurement_file
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/measurement_file.cpp ${CMAKE_CURRENT_SOURCE_DIR}/MeasurementRawData.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/measurement_graph_data.cpp
  LINKS tyrne_model tyrne_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/measurement_file)
