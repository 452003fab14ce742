tyrne_benchmark(devices SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devices.cpp LINKS tyrne_app)
