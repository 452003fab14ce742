tyrne_benchmark(measurement SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/measurement.cpp LINKS tyrne_model)
