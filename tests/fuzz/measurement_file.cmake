tyrne_fuzz_target(measurement_file
  SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/measurement_file.cpp ${CMAKE_CURRENT_SOURCE_DIR}/MeasurementRawData.cpp
  LINKS tyrne_model tyrne_app
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/measurement_file)
# The graph data export of every measurement read (a source of its own beside the target's).
foreach(_t fuzz_measurement_file replay_measurement_file)
  if(TARGET ${_t})
    target_sources(${_t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/measurement_graph_data.cpp)
    target_include_directories(${_t} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
