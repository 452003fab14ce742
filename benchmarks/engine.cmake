tyrne_benchmark(engine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine.cpp LINKS tyrne_engine)
