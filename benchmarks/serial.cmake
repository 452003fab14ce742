# Needs the simulated peers, which exist when the tests are built.
if(TARGET tyrne_sim)
  tyrne_benchmark(serial SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/serial.cpp LINKS tyrne_instruments_serial tyrne_sim)
endif()
