# Needs the simulated peers, which exist when the tests are built.
if(TARGET tyrne_sim)
  tyrne_benchmark(instrument_pass SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/instrument_pass.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_engine tyrne_sim)
endif()
