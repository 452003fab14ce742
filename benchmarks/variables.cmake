tyrne_benchmark(variables SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/variables.cpp LINKS tyrne_model)
