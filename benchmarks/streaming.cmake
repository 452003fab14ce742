tyrne_benchmark(streaming SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/streaming.cpp LINKS tyrne_platform)
