tyrne_benchmark(startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp LINKS tyrne_app)
