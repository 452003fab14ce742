tyrne_benchmark(variables SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/variables.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_model)
