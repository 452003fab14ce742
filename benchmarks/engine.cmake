tyrne_benchmark(engine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QtBenchmarkMain.cpp LINKS tyrne_engine)
